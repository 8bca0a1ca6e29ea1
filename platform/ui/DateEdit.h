#pragma once

#include <QDateTime>
#include <QLineEdit>

namespace ui {

// A date field with mask input ("dd/mm/yyyy", or with the time of day) that
// may also be empty. F4 or Alt+Down opens a calendar.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Date, DateTime };

    explicit DateEdit(QWidget* parent = nullptr, Kind kind = Kind::Date);

    Kind kind() const { return kind_; }
    void setKind(Kind kind);

    // Empty or incomplete text gives an invalid value.
    QDateTime value() const;
    static QDateTime parse(const QString& text, Kind kind);
    bool isEmpty() const;
    // Every digit of the day typed and no such day (31/02/2026), or every
    // digit of the time typed and no such time. Such a text is refused as it
    // is typed, with the warning "Data inválida".
    bool isInvalidDate() const;
    // The same for a text as the mask shows it, blanks included ("31/02/2026").
    static bool isInvalid(const QString& maskedText, Kind kind);
    // The value as days with the time as the fraction; 0 when there is none.
    double days() const;
    void setValue(const QDateTime& value); // an invalid value empties the field
    void setDate(const QDate& date) { setValue(QDateTime(date, QTime(0, 0))); }
    void clearValue();

    void showCalendar();

signals:
    void valueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString format() const;
    void warnInvalid();
    Kind kind_;
};

// Window colour when enabled, button-face colour when not, as the filter
// fields of the screens show their state.
void colourByState(QWidget* field);

} // namespace ui
