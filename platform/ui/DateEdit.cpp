/*
 * Implements a masked line edit for dates, with or without a time, whose text is its only store:
 * value() parses it on each call and setValue() writes it back. A completed day or time that does
 * not exist is kept out along two paths, the validator for text that arrives by other means than a
 * key, and keyPressEvent, which also warns. Both rest on isInvalid(), which passes half-typed
 * text, while parse() gives an invalid value for it. The calendar popup writes through setValue()
 * like any other caller.
 */
#include "platform/ui/DateEdit.h"

#include "platform/db/Variant.h"
#include "platform/ui/TextValidator.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

namespace {

// Text that reaches the field other than by a key (a paste from the context
// menu, a drop) may not make an invalid date either.
class DateValidator : public QValidator {
public:
    explicit DateValidator(DateEdit* field)
        : QValidator(field) {}
    State validate(QString& input, int&) const override {
        const auto kind = static_cast<DateEdit*>(parent())->kind();
        // Incomplete text is Acceptable, not Intermediate, so a half-filled or empty field doesn't
        // hold back editing; only a finished impossible date is turned away.
        return PrintableTextValidator::isPrintable(input) && !DateEdit::isInvalid(input, kind)
                   ? Acceptable
                   : Invalid;
    }
};

} // namespace

DateEdit::DateEdit(QWidget* parent, Kind kind)
    : QLineEdit(parent)
    , kind_(kind) {
    // The initialiser only stores the kind; this call installs the matching mask.
    setKind(kind);
    // The field owns the validator as its QObject parent, and validate() casts that parent back to
    // read the current kind, so it must not be given another parent.
    setValidator(new DateValidator(this));
    connect(this, &QLineEdit::textChanged, this, &DateEdit::valueChanged);
}

void DateEdit::setKind(Kind kind) {
    kind_ = kind;
    // The part after the semicolon makes '_' the blank character, the one isInvalid() looks for in
    // the displayed text.
    setInputMask(kind == Kind::Date ? QStringLiteral("99/99/9999;_")
                                    : QStringLiteral("99/99/9999 99:99:99;_"));
}

QString DateEdit::format() const {
    return kind_ == Kind::Date ? QStringLiteral("dd/MM/yyyy")
                               : QStringLiteral("dd/MM/yyyy HH:mm:ss");
}

QDateTime DateEdit::value() const {
    return parse(text(), kind_);
}

QDateTime DateEdit::parse(const QString& digits, Kind kind) {
    if (kind == Kind::DateTime) {
        const QDateTime full = QDateTime::fromString(digits, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        if (full.isValid())
            return full;
        // A date typed without its time counts from midnight.
        const QDate date = QDate::fromString(digits.left(10), QStringLiteral("dd/MM/yyyy"));
        // An untouched time leaves only its separators: "31/12/2025 ::" has the rest " ::", which
        // strips to nothing and gives midnight. A single time digit stays in the rest and makes
        // the value invalid.
        const QString rest = digits.mid(10).remove(QLatin1Char(':')).trimmed();
        return date.isValid() && rest.isEmpty() ? QDateTime(date, QTime(0, 0)) : QDateTime();
    }
    const QDate date = QDate::fromString(digits, QStringLiteral("dd/MM/yyyy"));
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

bool DateEdit::isInvalid(const QString& text, Kind kind) {
    // `text` as the mask shows it, blanks included ("31/02/202_").
    const auto complete = [](const QString& part, qsizetype size) {
        return part.size() == size && !part.contains(QLatin1Char('_'));
    };
    const QString date = text.left(10);
    if (!complete(date, 10))
        return false;
    if (!QDate::fromString(date, QStringLiteral("dd/MM/yyyy")).isValid())
        return true;
    // The time starts at position 11, after the date and one space. "10/01/2026 25:__:__" is still
    // let through; it counts as invalid once all eight characters are there.
    return kind == Kind::DateTime && complete(text.mid(11), 8) && !parse(text, kind).isValid();
}

bool DateEdit::isInvalidDate() const {
    // Needs displayText(), since text() drops the mask's blanks and the positions would shift.
    return isInvalid(displayText(), kind_);
}

void DateEdit::warnInvalid() {
    QMessageBox::warning(window(), window()->windowTitle(), QStringLiteral("Data inválida"),
                         QMessageBox::Ok);
}

bool DateEdit::isEmpty() const {
    QString digits = text();
    // Under the mask an empty field still returns its separators from text(), so these go before
    // the test.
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
        // Picking a day keeps the time already in the field, read at the moment of the pick;
        // without a valid value it becomes midnight.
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
    // The key that completes a day that does not exist is refused with a
    // warning, so the field never holds one (the validator refuses it too,
    // silently; it is off while the key is checked here).
    const QString before = text();
    const int caret = cursorPosition();
    const QValidator* check = validator();
    // With the validator on, the base class would drop the key silently and there would be nothing
    // to detect. It must be put back on every path below.
    setValidator(nullptr);
    QLineEdit::keyPressEvent(event);
    const bool refused = isInvalidDate();
    if (refused) {
        setText(before);
        setCursorPosition(caret);
    }
    setValidator(check);
    // The warning comes last because the message box runs its own event loop; by then text, caret
    // and validator are restored.
    if (refused)
        warnInvalid();
}

// The colour is worked out once per call, so call again after enabling or disabling the field. It
// comes from the style's standard palette, so earlier calls don't affect it, and the field's other
// palette roles are kept.
void colourByState(QWidget* field) {
    QPalette p = field->palette();
    const QColor colour = field->isEnabled()
                              ? field->style()->standardPalette().color(QPalette::Base)
                              : field->style()->standardPalette().color(QPalette::Button);
    p.setColor(QPalette::Base, colour);
    field->setPalette(p);
}

} // namespace ui
