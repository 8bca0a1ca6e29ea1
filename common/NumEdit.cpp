/*
 * Converts between numbers and their text, and keeps a line edit to text that is a number. A key
 * press is reduced to a character, which OnKeyPress and filterKey() may change or swallow before
 * type() hands it to QLineEdit; a validator checks what arrives by other ways. Focus events become
 * one doEnter() and one doExit() per visit, tracked by entered_ and refocusing_. Without the
 * focus, paintEvent() draws DisplayText() in place of the raw text. The formatting functions share
 * the Decimal form, so rounding is done on decimal digits.
 */
#include "common/NumEdit.h"

#include "host/ErrorRouting.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr char16_t Backspace = 8;
constexpr char16_t CtrlC = 3;
constexpr char16_t CtrlV = 22;
constexpr char16_t CtrlX = 24;
constexpr char16_t Escape = 27;
// Bounds the digits taken from a value, the decimals fixedText() writes and what setMaxDigits()
// accepts.
constexpr int MaxDigits = 18;
// Precision of general() and generalValue(), and the size from which general() turns to exponent
// form.
constexpr int GeneralDigits = 15;
// The line edit's own margin on either side of its text.
constexpr int HorizontalMargin = 2;

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A decimal number 0.d1d2d3... x 10^exponent; no digits means zero.
struct Decimal {
    bool negative = false;
    // 1234.5 is held as "12345" with exponent 4, and 0.05 as "5" with exponent -1.
    std::string digits;
    int exponent = 0;
};

// Keeps the rule that zero has no digits: a number of nothing but zeros ends up empty.
void trimZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
}

// The value's 18 significant digits, as the formats start from.
Decimal toDecimal(long double value) {
    Decimal d;
    // Infinities and NaN are treated as zero.
    if (value == 0 || !std::isfinite(value))
        return d;
    d.negative = value < 0;
    char buf[64];
    // The precision counts digits after the point, so one less than MaxDigits gives 18 digits in
    // all.
    const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, MaxDigits - 1)
                         .ptr;
    const std::string text(buf, end); // d.ddddde+xx
    const size_t e = text.find('e');
    // Drops the point: 1.2345...e+03 gives the digits 12345... and, as the point moves in front of
    // the first digit, exponent 3 + 1 = 4.
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.exponent = std::atoi(text.c_str() + e + 1) + 1;
    trimZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding the rest half away from zero.
void roundTo(Decimal& d, int keep) {
    if (keep >= int(d.digits.size()))
        return;
    // The first digit lies at least one place beyond the one that decides the rounding, so the
    // result is zero: 0.0006 to two decimals has exponent -3 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        // Carries over nines. 9.996 to two decimals keeps 999, which becomes 000 with a 1 put in
        // front and the exponent raised from 1 to 2: 10.00. With keep 0 the same path turns 0.006
        // into 0.01.
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9')
            d.digits[size_t(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    trimZeros(d);
}

// Places outside the stored digits read as 0, which supplies both the zeros after the separator of
// a small number and the trimmed ones at the end.
char digitAt(const Decimal& d, int index) {
    return index >= 0 && index < int(d.digits.size()) ? d.digits[size_t(index)] : '0';
}

QString fixedText(long double value, int decimals, const QLocale& locale, bool grouped) {
    decimals = std::clamp(decimals, 0, MaxDigits);
    Decimal d = toDecimal(value);
    // Keeps the integer digits plus the decimals: 1234.567 to two decimals keeps 4 + 2 digits and
    // gives 1234.57.
    roundTo(d, d.exponent + decimals);
    QString integer;
    for (int i = 0; i < d.exponent; ++i)
        integer += QLatin1Char(digitAt(d, i));
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    if (grouped) {
        const QString group = locale.groupSeparator();
        // Works from right to left, so an insertion does not shift the positions still to come:
        // 1234567 gets separators at 4 and then at 1.
        for (int at = int(integer.size()) - 3; at > 0; at -= 3)
            integer.insert(at, group);
    }
    // A negative value that rounds to nothing loses its sign: -0.001 to two decimals is 0.00.
    QString text = d.negative && !d.digits.empty() ? QStringLiteral("-") + integer : integer;
    if (decimals > 0) {
        text += numedit::decimalSeparator(locale);
        // For 0.05 the exponent is -1, so the first index is -1 and gives 0, the second is 0 and
        // gives 5.
        for (int p = 0; p < decimals; ++p)
            text += QLatin1Char(digitAt(d, d.exponent + p));
    }
    return text;
}

Decimal generalDecimal(long double value) {
    Decimal d = toDecimal(value);
    roundTo(d, GeneralDigits);
    return d;
}

// With the point in front of the first digit, 0.0001 has exponent -3 and is still written out,
// while 0.00001 has -4 and becomes 1E-5. At the upper end 1E15 is the first power of ten in
// exponent form.
bool generalIsScientific(const Decimal& d) {
    return d.exponent > GeneralDigits || d.exponent < -3;
}

// The character a key types, as the first platform handed it to the key
// filter: Backspace, Enter and Esc as control characters, Ctrl+letter as its
// control code. Tab and Alt combinations type nothing here.
QChar characterOf(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Backspace:
        // With Ctrl held the code is 127, which filterKey() refuses, so a whole word is not
        // deleted.
        return (e.modifiers() & Qt::ControlModifier) ? QChar(127) : QChar(Backspace);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(Escape);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return {};
    default:
        break;
    }
    const Qt::KeyboardModifiers mods = e.modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    // Ctrl+C gives 3 and Ctrl+V gives 22, the codes the filter knows. Ctrl with a key other than a
    // letter gives no character and goes to the line edit unfiltered.
    if (ctrl && !alt)
        return e.key() >= Qt::Key_A && e.key() <= Qt::Key_Z
                   ? QChar(char16_t(e.key() - Qt::Key_A + 1))
                   : QChar();
    // Ctrl and Alt together pass on to the text below, since that is how AltGr characters arrive
    // on Windows.
    if (alt && !ctrl)
        return {};
    const QString text = e.text();
    return !text.isEmpty() && text.at(0).isPrint() ? text.at(0) : QChar();
}

// A key event that types `key`, for a character the filter or OnKeyPress changed.
QKeyEvent eventFor(QChar key) {
    // The line edit recognises copy, cut and paste by key and modifier, not by the control
    // character, so both are rebuilt here.
    switch (key.unicode()) {
    case Backspace:
        return QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(key));
    case CtrlC:
        return QKeyEvent(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QString(key));
    case CtrlX:
        return QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, QString(key));
    case CtrlV:
        return QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(key));
    default:
        break;
    }
    const int code = key.unicode() < 0x7f ? key.toUpper().unicode() : int(Qt::Key_unknown);
    return QKeyEvent(QEvent::KeyPress, code, Qt::NoModifier, QString(key));
}

} // namespace

// ---- number texts ------------------------------------------------------------

namespace numedit {

// Falls back to a point when the locale names none; of a longer separator the first character
// counts.
QChar decimalSeparator(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

// Accepts a sign in first place, group separators before the decimal separator and at most
// maxDigits integer digits. Empty text and a lone minus pass too, as the user goes through them
// while typing.
bool isNumberText(const QString& text, int decimals, int maxDigits, const QLocale& locale) {
    const QChar separator = decimalSeparator(locale);
    const QString group = locale.groupSeparator();
    int integerDigits = 0;
    bool separatorSeen = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) {
            if (!separatorSeen)
                ++integerDigits;
        } else if (c == u'-' && i == 0) {
        } else if (c == separator && !separatorSeen) {
            separatorSeen = true;
        } else if (!separatorSeen && !group.isEmpty() && c == group.at(0) && c != separator) {
        } else {
            return false;
        }
    }
    // Without decimals even a trailing separator is refused.
    return integerDigits <= maxDigits && (decimals > 0 || !separatorSeen);
}

// Does not fail on odd text: characters other than digits and the first separator are skipped. In
// an English locale "-1,234.50" is collected as "01234.50" and gives -1234.5.
long double parse(const QString& text, const QLocale& locale) {
    const QChar separator = decimalSeparator(locale);
    // The leading zero makes ".5" readable as "0.5" and gives empty text the value zero.
    std::string digits = "0";
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            digits += char(c.unicode());
        } else if (c == separator && !separatorSeen) {
            digits += '.';
            separatorSeen = true;
        }
    }
    long double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A lone minus has added no digits, so it gives plain zero and not negative zero.
    if (digits != "0" && text.startsWith(u'-'))
        value = -value;
    return value;
}

QString fixed(long double value, int decimals, const QLocale& locale) {
    return fixedText(value, decimals, locale, false);
}

QString number(long double value, int decimals, const QLocale& locale) {
    return fixedText(value, decimals, locale, true);
}

// Writes up to 15 significant digits without grouping or trailing zeros, so 1234.50 becomes
// 1234.5.
QString general(long double value, const QLocale& locale) {
    const Decimal d = generalDecimal(value);
    if (d.digits.empty())
        return QStringLiteral("0");
    const QString sign = d.negative ? QStringLiteral("-") : QString();
    const QChar separator = decimalSeparator(locale);
    if (generalIsScientific(d)) {
        QString mantissa(QLatin1Char(d.digits[0]));
        if (d.digits.size() > 1)
            mantissa += separator + QString::fromLatin1(d.digits.substr(1));
        // The mantissa has one digit before the separator, so the written exponent is one less
        // than the stored one.
        return sign + mantissa + QStringLiteral("E") + QString::number(d.exponent - 1);
    }
    QString integer;
    for (int i = 0; i < d.exponent; ++i)
        integer += QLatin1Char(digitAt(d, i));
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    QString fraction;
    for (int p = std::max(d.exponent, 0); p < int(d.digits.size()); ++p)
        fraction += QLatin1Char(digitAt(d, p));
    // Restores the zeros between the separator and the first digit: 0.05 has exponent -1 and gets
    // one.
    for (int p = d.exponent; p < 0; ++p)
        fraction.prepend(QLatin1Char('0'));
    return sign + integer + (fraction.isEmpty() ? QString() : separator + fraction);
}

// Gives the double that the text of general() stands for. The text is built with a point and no
// locale, because std::from_chars takes no other separator.
double generalValue(long double value) {
    const Decimal d = generalDecimal(value);
    if (d.digits.empty())
        return 0;
    const std::string text =
        (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exponent);
    double result = 0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

} // namespace numedit

// ---- TCustomNumEdit ----------------------------------------------------------

namespace {

// What reaches the text other than through the key filter (a paste from the
// context menu, a drop) must still be a number the edit can hold.
class NumberValidator : public QValidator {
public:
    // The edit is also the parent and so owns the validator.
    explicit NumberValidator(TCustomNumEdit* edit)
        : QValidator(edit)
        , edit_(edit) {}
    State validate(QString& input, int&) const override {
        // Reads the limits on each call, so later changes of decimals or digits apply at once.
        // There is no intermediate state: text that fails is refused outright.
        return numedit::isNumberText(input, edit_->Decimals(), edit_->MaxDigits()) ? Acceptable
                                                                                   : Invalid;
    }

private:
    TCustomNumEdit* edit_;
};

} // namespace

TCustomNumEdit::TCustomNumEdit(QWidget* parent)
    : QLineEdit(parent) {
    setValidator(new NumberValidator(this));
}

void TCustomNumEdit::setMaxDigits(int digits) {
    // The qualified name means the constant above; inside the class the plain name is the method.
    maxDigits_ = std::clamp(digits, 1, ::MaxDigits);
}

TCustomNumEdit::~TCustomNumEdit() = default;

void TCustomNumEdit::setDecimals(int decimals) {
    decimals_ = std::clamp(decimals, 0, 255);
    decimalsChanged();
}

void TCustomNumEdit::setShowSeparator(bool show) {
    showSeparator_ = show;
    update();
}

QString TCustomNumEdit::DisplayText() const {
    const long double value = textValue();
    return showSeparator_ ? numedit::number(value, decimals_) : numedit::fixed(value, decimals_);
}

void TCustomNumEdit::Beep() {
    QApplication::beep();
}

bool TCustomNumEdit::rangeCheckApplies() const {
    // Both limits at zero mean that no range is set.
    return minValue_ != 0 || maxValue_ != 0;
}

bool TCustomNumEdit::inRange(long double value) const {
    return minValue_ <= value && value <= maxValue_;
}

QColor TCustomNumEdit::disabledTextColor() const {
    return palette().color(QPalette::Disabled, QPalette::Text);
}

void TCustomNumEdit::keepFocus() {
    // Needed when doExit() has failed: entered_ was cleared before it ran, and the user has not
    // left after all.
    entered_ = true;
    // While this is set, the focus events that setFocus() causes start no new doEnter() or
    // doExit().
    refocusing_ = true;
    setFocus(Qt::OtherFocusReason);
    refocusing_ = false;
}

// ---- key filter ----------------------------------------------------------------

void TCustomNumEdit::keyPressEvent(QKeyEvent* event) {
    const QChar original = characterOf(*event);
    if (original.isNull()) {
        // Runs before the key is typed, so that a derived class can make the text editable in time
        // for Delete, for example.
        guarded([&] { nonCharacterKey(*event); });
        type(event);
        return;
    }
    // The filter works on a copy: null means swallowed, an unchanged character goes on with its
    // original event, and a changed one needs a new event.
    QChar key = original;
    guarded([&] {
        if (OnKeyPress)
            OnKeyPress(key);
        if (!key.isNull())
            filterKey(key);
    });
    // Accepted even when the key is swallowed, so that it does not travel on to the parent widget.
    event->accept();
    if (key.isNull())
        return;
    if (key == original) {
        type(event);
        return;
    }
    QKeyEvent changed = eventFor(key);
    type(&changed);
}

void TCustomNumEdit::refuse(QChar& key) {
    key = QChar();
    Beep();
}

// Decides what becomes of one character; setting it to null swallows it. Some branches shorten the
// text first and then let the key through, so the line edit completes the change.
void TCustomNumEdit::filterKey(QChar& key) {
    const QChar separator = numedit::decimalSeparator();
    // Comma and point both type the locale's separator, whichever of them the keyboard offers.
    if (key == u',' || key == u'.')
        key = separator;

    const bool control = key == QChar(Backspace) || key == QChar(CtrlC) || key == QChar(CtrlX) ||
                         key == QChar(CtrlV) || (acceptsEscape() && key == QChar(Escape));
    if (!isDigit(key) && key != separator && key != u'-' && !control)
        return refuse(key);

    const QString current = text();
    const int length = int(current.size());
    const int selLength = int(selectedText().size());
    const int selStart = selLength > 0 ? selectionStart() : cursorPosition();
    // Also true for empty text, so a minus typed into an empty box goes in as a character.
    const bool wholeSelected = selLength == length;

    // Nothing goes in front of the sign.
    if (key != u'-' && textValue() < 0 && selStart == 0 && selLength == 0)
        return refuse(key);
    if (key == separator && decimals_ == 0)
        return refuse(key);

    // A minus typed anywhere switches the sign of the number; it is inserted as a character when
    // it replaces the whole text.
    if (key == u'-') {
        if (!wholeSelected) {
            key = QChar();
            if (prepareTextChange())
                switchSign(selStart);
        }
        return;
    }

    const int separatorAt = int(current.indexOf(separator));
    if (key == separator && !wholeSelected) {
        // The number already has a separator, so typing another just moves the caret behind it.
        if (separatorAt >= 0) {
            key = QChar();
            setCursorPosition(separatorAt + 1);
            return;
        }
        // A separator typed inside an integer turns the digits after it into decimals, so the
        // surplus is cut first. With two decimals and the caret after the 1 of 12345, the text
        // becomes 123 and the key makes it 1.23.
        if (length - selStart > decimals_ && prepareTextChange()) {
            setText(current.left(selStart + decimals_));
            setCursorPosition(selStart);
        }
    }

    // The decimal part keeps its length: a digit typed inside it pushes the
    // last one out, and none fits after it.
    if (isDigit(key) && separatorAt >= 0 && selStart > separatorAt && selLength == 0 &&
        length - separatorAt - 1 >= decimals_) {
        if (selStart >= length)
            return refuse(key);
        // With two decimals, a 9 typed right after the separator of 1.25 first shortens the text
        // to 1.2; the line edit then makes it 1.92.
        if (prepareTextChange()) {
            setText(current.left(length - 1));
            setCursorPosition(selStart);
        }
    }

    // The integer part holds at most MaxDigits digits.
    if (isDigit(key)) {
        // Builds the text as it would be with the digit in it. text() is read again because the
        // step above may have shortened it.
        QString after = text();
        const int at = hasSelectedText() ? selectionStart() : cursorPosition();
        after.replace(at, int(selectedText().size()), key);
        if (!numedit::isNumberText(after, decimals_, maxDigits_))
            return refuse(key);
    }

    // The hook comes last, so a derived class sees a key that has passed the checks above.
    finishKey(key);
}

// The caret moves with the digits as the sign comes or goes. Zero has no sign to switch and stays
// as it is.
void TCustomNumEdit::switchSign(int caret) {
    const long double value = textValue();
    const QString current = text();
    if (value > 0) {
        setText(QStringLiteral("-") + current);
        setCursorPosition(caret + 1);
    } else if (value < 0) {
        setText(current.mid(1));
        setCursorPosition(std::max(caret - 1, 0));
    }
}

// Hands the key to the line edit; what would grow the text past the box's
// width is undone, as the box does not scroll.
void TCustomNumEdit::type(QKeyEvent* event) {
    const QString before = text();
    const int caret = cursorPosition();
    QLineEdit::keyPressEvent(event);
    // Undoes growth alone, so deleting still works in a text that is already too wide. A paste
    // that does not fit is taken back as a whole.
    if (text().size() > before.size() && !textFits()) {
        setText(before);
        setCursorPosition(caret);
    } else if (event->matches(QKeySequence::Paste) && text() == before) {
        Beep(); // the clipboard held no number the edit can take
    }
}

// The line edit's own text line: the contents less its margins.
QRect TCustomNumEdit::textRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return r.marginsRemoved(textMargins());
}

// The line edit scrolls once its text and caret no longer fit the line.
bool TCustomNumEdit::textFits() const {
    const int used = qRound(QFontMetricsF(font()).horizontalAdvance(text())) + 1;
    return used <= textRect().width() - 2 * HorizontalMargin;
}

// ---- focus, mouse, drawing ---------------------------------------------------

void TCustomNumEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The selection has to wait for the release, as the press that follows would set the caret and
    // drop it.
    if (event->reason() == Qt::MouseFocusReason)
        selectOnRelease_ = true;
    // entered_ stays set while the window is inactive or a menu is open, so coming back is not a
    // new entry.
    if (!entered_ && !refocusing_) {
        entered_ = true;
        guarded([this] { doEnter(); });
    }
    update();
}

void TCustomNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    selectOnRelease_ = false;
    update();
    // Switching windows or opening a menu is no leaving.
    const Qt::FocusReason reason = event->reason();
    if (!entered_ || refocusing_ || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason)
        return;
    guarded([this] {
        // A control that went hidden or disabled cannot keep the focus.
        const bool canKeep = isVisible() && isEnabled();
        // On a failed check the focus is already back here, entered_ is still set and doExit()
        // does not run.
        if (canKeep && !checkRangeOnExit())
            return;
        // Must come before doExit(), which may call keepFocus() and set it again; clearing it
        // afterwards would undo that.
        entered_ = false;
        doExit();
    });
}

bool TCustomNumEdit::checkRangeOnExit() {
    if (!rangeCheckApplies() || inRange(textValue()))
        return true;
    // A connected handler takes the place of the beep.
    if (isSignalConnected(QMetaMethod::fromSignal(&TCustomNumEdit::OnOutOfRange)))
        emit OnOutOfRange();
    else
        Beep();
    selectAll();
    keepFocus();
    return false;
}

void TCustomNumEdit::hideEvent(QHideEvent* event) {
    QLineEdit::hideEvent(event);
    // After a window switch or a menu the focus is gone but entered_ is still set; clearing it
    // makes the next focus count as a new entry.
    if (!hasFocus())
        entered_ = false;
}

void TCustomNumEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // Just the click that brought the focus selects everything; later clicks place the caret as
    // usual.
    if (selectOnRelease_ && event->button() == Qt::LeftButton)
        selectAll();
    selectOnRelease_ = false;
}

void TCustomNumEdit::paintEvent(QPaintEvent* event) {
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The number formatted, where the line edit would put its own text; the
    // text itself stays as it is.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QRect area = textRect();
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(isEnabled() ? palette().color(QPalette::Text) : disabledTextColor());

    const QString shown = DisplayText();
    const QFontMetricsF fm(font());
    const int lineLeft = area.x() + HorizontalMargin;
    const int lineWidth = area.width() - 2 * HorizontalMargin;
    const int used = qRound(fm.horizontalAdvance(shown)) + 1;
    int x = lineLeft;
    // Text wider than the line starts at the left edge whatever the alignment, and the clip cuts
    // off its end.
    if (used <= lineWidth) {
        switch (int(alignment() & Qt::AlignHorizontal_Mask)) {
        case Qt::AlignRight:
            // One pixel stays free at the right: in a line of 100 a text of 40 starts at 59.
            x = lineLeft + lineWidth - used - 1;
            break;
        case Qt::AlignHCenter:
            x = lineLeft - (used - lineWidth) / 2;
            break;
        default:
            break;
        }
    }
    // Centres the line in the height; drawText() takes the baseline, hence the ascent added below.
    const int top = area.y() + (area.height() - qRound(fm.height()) + 1) / 2;
    painter.drawText(QPointF(x, top + fm.ascent()), shown);
}

// ---- TNumEdit -------------------------------------------------------------------

TNumEdit::TNumEdit(QWidget* parent)
    : TCustomNumEdit(parent) {
    QLineEdit::setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TNumEdit::setValue(long double value) {
    // The text is ungrouped and rounded to the set decimals: 1.236 with two decimals goes in as
    // 1.24.
    setText(numedit::fixed(value, Decimals()));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setAlignment(Qt::Alignment alignment) {
    // Just the horizontal part of the argument is used; the text stays centred vertically.
    QLineEdit::setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::decimalsChanged() {
    setValue(Value());
}

void TNumEdit::doEnter() {
    // Brings the text to the full number of decimals for editing: 5 with two decimals becomes
    // 5.00.
    setText(numedit::fixed(Value(), Decimals()));
    emit OnEnter();
    // Comes after the signal, so a text that a handler sets is selected as well.
    selectAll();
}

void TNumEdit::doExit() {
    update();
    emit OnExit();
}
