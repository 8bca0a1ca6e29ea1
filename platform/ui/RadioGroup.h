#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

// A radio group: a titled box of radio buttons in columns; the index of the
// checked one is the group's value.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QString& title, const QStringList& items, int columns,
                QWidget* parent = nullptr);
    int ItemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

signals:
    void clicked(); // the user chose an item

private:
    QButtonGroup* group_;
};
