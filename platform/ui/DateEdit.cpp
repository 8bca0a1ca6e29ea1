#include "platform/ui/DateEdit.h"

#include "platform/db/Variant.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPalette>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

DateEdit::DateEdit(QWidget* parent, Kind kind)
    : QLineEdit(parent)
    , kind_(kind) {
    setKind(kind);
    connect(this, &QLineEdit::textChanged, this, &DateEdit::valueChanged);
}

void DateEdit::setKind(Kind kind) {
    kind_ = kind;
    setInputMask(kind == Kind::Date ? QStringLiteral("99/99/9999;_")
                                    : QStringLiteral("99/99/9999 99:99:99;_"));
}

QString DateEdit::format() const {
    return kind_ == Kind::Date ? QStringLiteral("dd/MM/yyyy")
                               : QStringLiteral("dd/MM/yyyy HH:mm:ss");
}

QDateTime DateEdit::value() const {
    const QString digits = text();
    if (kind_ == Kind::DateTime) {
        const QDateTime full = QDateTime::fromString(digits, format());
        if (full.isValid())
            return full;
        // A date typed without its time counts from midnight.
        const QDate date = QDate::fromString(digits.left(10), QStringLiteral("dd/MM/yyyy"));
        const QString rest = digits.mid(10).remove(QLatin1Char(':')).trimmed();
        return date.isValid() && rest.isEmpty() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    const QDate date = QDate::fromString(digits, format());
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

bool DateEdit::isEmpty() const {
    QString digits = text();
    digits.remove(QLatin1Char('/')).remove(QLatin1Char(':')).remove(QLatin1Char(' '));
    return digits.isEmpty();
}

double DateEdit::days() const {
    const QDateTime v = value();
    return v.isValid() ? db::toDays(v) : 0;
}

void DateEdit::setValue(const QDateTime& value) {
    if (!value.isValid())
        return clearValue();
    setText(value.toString(format()));
}

void DateEdit::clearValue() {
    setText(QString());
}

void DateEdit::showCalendar() {
    if (!isEnabled() || isReadOnly())
        return;
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setObjectName(objectName() + QStringLiteral("Calendar"));
    layout->addWidget(calendar);
    if (value().isValid())
        calendar->setSelectedDate(value().date());
    connect(calendar, &QCalendarWidget::activated, this, [this, popup](const QDate& date) {
        const QTime time = value().isValid() ? value().time() : QTime(0, 0);
        setValue(QDateTime(date, time));
        popup->close();
    });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void colourByState(QWidget* field) {
    QPalette p = field->palette();
    const QColor colour = field->isEnabled()
                              ? field->style()->standardPalette().color(QPalette::Base)
                              : field->style()->standardPalette().color(QPalette::Button);
    p.setColor(QPalette::Base, colour);
    field->setPalette(p);
}

} // namespace ui
