#pragma once

#include <QLineEdit>
#include <QLocale>

#include <functional>

// Number texts as the numeric edits read and write them, with a locale's
// decimal and thousands separators.
namespace numedit {

QChar decimalSeparator(const QLocale& locale = QLocale());
// Whether the text is a number the edit can hold: an optional leading minus,
// digits (thousands separators allowed before the decimal separator) of which
// at most `maxDigits` before the decimal separator, which only an edit with
// decimals takes. Nothing else, so pasted or dropped text cannot bring
// letters, quotes or control characters in.
bool isNumberText(const QString& text, int decimals, int maxDigits,
                  const QLocale& locale = QLocale());
// The number of a text: its digits and its first decimal separator, every
// other character ignored; negated when the text starts with a minus sign.
long double parse(const QString& text, const QLocale& locale = QLocale());
// Exactly `decimals` places (at most 18), rounded half away from zero, from at
// most 18 significant digits; no thousands separators.
QString fixed(long double value, int decimals, const QLocale& locale = QLocale());
// As fixed, with thousands separators in the integer part.
QString number(long double value, int decimals, const QLocale& locale = QLocale());
// Up to 15 significant digits without trailing zeros; very large or very
// small values as mantissa and exponent ("1,5E-6").
QString general(long double value, const QLocale& locale = QLocale());
// The value of general(value), as a double.
double generalValue(long double value);

} // namespace numedit

// What both numeric edits share: the key filter, the range check, the
// focus and mouse rules and the drawing without the focus.
//
// Events: OnChange is QLineEdit::textChanged; OnEnter and OnExit are signals
// (OnExit never fires while the range check keeps the focus); OnKeyPress runs
// before the key filter and may change the character or set it to null to
// drop it; OnOutOfRange, when connected, replaces the beep of a failed range
// check.
class TCustomNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCustomNumEdit(QWidget* parent = nullptr);
    ~TCustomNumEdit() override;

    int Decimals() const { return decimals_; }
    void setDecimals(int decimals);
    bool ShowSeparator() const { return showSeparator_; }
    void setShowSeparator(bool show);
    long double MaxValue() const { return maxValue_; }
    void setMaxValue(long double value) { maxValue_ = value; }
    long double MinValue() const { return minValue_; }
    void setMinValue(long double value) { minValue_ = value; }
    // Digits the integer part may hold (1 to 18; 18 by default, what a 64-bit
    // integer always holds). A code field sets what its column holds, e.g. 9
    // for an integer column.
    int MaxDigits() const { return maxDigits_; }
    void setMaxDigits(int digits);

    // The number of the current text.
    long double textValue() const { return numedit::parse(text()); }
    // The text drawn while the control does not have the focus.
    virtual QString DisplayText() const;

    std::function<void(QChar& Key)> OnKeyPress;

signals:
    void OnEnter();
    void OnExit();
    void OnOutOfRange();

protected:
    virtual void Beep();
    virtual void doEnter() = 0;
    virtual void doExit() = 0;
    virtual void decimalsChanged() = 0;
    // Whether MinValue and MaxValue bound the value now.
    virtual bool rangeCheckApplies() const;
    bool inRange(long double value) const;
    // Whether the filter may rewrite the text itself (sign, cut decimals).
    virtual bool prepareTextChange() { return !isReadOnly(); }
    virtual bool acceptsEscape() const { return false; }
    // The last step of the key filter, after the generic ones.
    virtual void finishKey(QChar& key) {}
    // Keys that type no character (Delete, Shift+Insert, arrows...).
    virtual void nonCharacterKey(const QKeyEvent& event) {}
    virtual QColor disabledTextColor() const;
    // Puts the focus back after leaving was refused.
    void keepFocus();

    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void filterKey(QChar& key);
    void refuse(QChar& key);
    void switchSign(int caret);
    void type(QKeyEvent* event);
    bool textFits() const;
    QRect textRect() const;
    bool checkRangeOnExit();

    int decimals_ = 2;
    int maxDigits_ = 18;
    bool showSeparator_ = true;
    long double maxValue_ = 0;
    long double minValue_ = 0;
    bool entered_ = false;    // between the enter and the exit processing
    bool refocusing_ = false; // taking the focus back from a refused exit
    bool selectOnRelease_ = false;
};

// A stand-alone number box.
class TNumEdit : public TCustomNumEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    long double Value() const { return textValue(); }
    void setValue(long double value);
    // Where the number is typed and drawn: Qt::AlignLeft, AlignRight or AlignHCenter.
    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    void setAlignment(Qt::Alignment alignment);

protected:
    void doEnter() override;
    void doExit() override;
    void decimalsChanged() override;
};
