#pragma once

#include "common/NumEdit.h"
#include "platform/db/Query.h"

#include <QList>
#include <QPointer>

#include <optional>

// A number box bound to a numeric field of a dataset (the data source is the
// db::Query itself). It is read-only until the record is put into edit mode,
// which typing a digit, the decimal separator, Backspace, Delete, cut or
// paste does; the typed value goes back into the field when the control is
// left, or when UpdateRecord() is called: call it before posting the record
// while the control may still hold the focus (toolbar buttons take no focus).
// Esc, or Reset(), puts the field's value back.
class TDBNumEdit : public TCustomNumEdit {
    Q_OBJECT
public:
    explicit TDBNumEdit(QWidget* parent = nullptr);
    ~TDBNumEdit() override;

    db::Query* DataSource() const { return source_.data(); }
    void setDataSource(db::Query* source);
    QString DataField() const { return dataField_; }
    void setDataField(const QString& name);
    // The binding's read-only flag: the record is never put into edit mode.
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);
    // The bound field while the dataset is open and has it.
    std::optional<db::Field> Field() const;

    // Puts the field's value back into the text and selects it all.
    void Reset();
    // Writes the typed value into the field when the text was changed; a value
    // out of range abandons the update with the silent abort.
    void UpdateRecord();
    void CutToClipboard();
    void PasteFromClipboard();

    bool Modified() const { return modified_; }
    QString DisplayText() const override;

protected:
    void doEnter() override;
    void doExit() override;
    void decimalsChanged() override;
    bool rangeCheckApplies() const override;
    bool prepareTextChange() override;
    bool acceptsEscape() const override { return true; }
    void finishKey(QChar& key) override;
    void nonCharacterKey(const QKeyEvent& event) override;
    QColor disabledTextColor() const override;

private:
    bool sourceOpen() const;
    bool editing() const;
    bool canModify() const;
    bool editRecord();
    void display();
    void editingChanged();
    void writeField(db::Field field, long double value);
    void unlink();

    QPointer<db::Query> source_;
    QString dataField_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool focused_ = false;
    bool displaying_ = false;
    QList<QMetaObject::Connection> links_;
};
