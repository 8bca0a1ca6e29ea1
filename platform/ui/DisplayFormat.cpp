/*
 * Turns values into display text by a pattern such as "#,##0.00;(#,##0.00)" or "dd/mm/yyyy hh:nn".
 * The constructor reads the pattern both ways, as number sections and as a Qt date format, because
 * only the value passed later tells which applies. value() then picks the route by the variant's
 * kind, and number() picks a section by sign and has formatSection() build the text from rounded
 * digits. The locale comes with each call and supplies the separators, so one object can serve
 * several locales.
 */
#include "platform/ui/DisplayFormat.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace ui {

namespace {

bool isNumberFormatChar(QChar c) {
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// Splits on ';' outside quotes.
QStringList splitSections(const QString& pattern) {
    QStringList out;
    QString current;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

// Digits of a non-negative value rounded half away from zero to `decimals`
// places: the integer digits and exactly `decimals` fraction digits.
void roundedDigits(double magnitude, int decimals, QString& integer, QString& fraction) {
    const double scaled = magnitude * std::pow(10.0, decimals);
    char buffer[400];
    std::to_chars_result r;
    // Below this bound the scaled value plus a half fits a 64-bit integer and lies within the
    // range where doubles hold whole numbers exactly. Larger values are printed directly by
    // to_chars.
    if (scaled < 9.0e15) {
        const auto n = static_cast<std::int64_t>(std::floor(scaled + 0.5));
        r = std::to_chars(buffer, buffer + sizeof buffer, n);
        std::string digits(buffer, r.ptr);
        // Pads so that one integer digit is left before the fraction: 0.05 at 2 decimals scales to
        // "5", becomes "005" and splits into "0" and "05".
        if (int(digits.size()) <= decimals)
            digits.insert(0, size_t(decimals + 1) - digits.size(), '0');
        integer = QString::fromLatin1(digits.data(), qsizetype(digits.size()) - decimals);
        fraction = QString::fromLatin1(digits.data() + digits.size() - size_t(decimals), decimals);
        return;
    }
    r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed,
                      decimals);
    const QString text = QString::fromLatin1(buffer, r.ptr - buffer);
    // No point is printed when decimals is 0, which leaves the fraction empty.
    const qsizetype dot = text.indexOf(u'.');
    integer = dot < 0 ? text : text.left(dot);
    fraction = dot < 0 ? QString() : text.mid(dot + 1);
}

QString grouped(const QString& digits, const QString& separator) {
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes wherever a multiple of three digits remains: "1234567" gets one with 6
        // and one with 3 left, giving 1,234,567 with a comma.
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

QString quotedLiteral(const QString& text) {
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Translates the date-time tokens into QLocale's format language.
QString toQtDateFormat(const QString& pattern) {
    QString out, literal;
    bool afterHour = false;
    auto flush = [&] {
        if (!literal.isEmpty())
            out += quotedLiteral(literal);
        literal.clear();
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the pattern as literal.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            literal += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run].toLower() == lower)
            ++run;
        QString token;
        if (lower == u'd')
            token = QString(int(qMin<qsizetype>(run, 4)), u'd');
        else if (lower == u'm')
            token = afterHour ? QString(int(qMin<qsizetype>(run, 2)), u'm')
                              : QString(int(qMin<qsizetype>(run, 4)), u'M');
        else if (lower == u'y')
            token = run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
        else if (lower == u'h')
            token = QString(int(qMin<qsizetype>(run, 2)), u'H');
        else if (lower == u'n')
            token = QString(int(qMin<qsizetype>(run, 2)), u'm');
        else if (lower == u's')
            token = QString(int(qMin<qsizetype>(run, 2)), u's');
        else if (lower == u'z')
            token = run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
        if (token.isEmpty()) {
            // Neighbouring literals are gathered and quoted as one. Quoted separately, 'a' and 'b'
            // would join as 'a''b', which Qt reads as a, an apostrophe and b.
            literal += pattern.mid(i, run);
        } else {
            flush();
            out += token;
            if (lower != u' ')
                afterHour = lower == u'h';
        }
        i += run;
    }
    flush();
    return out;
}

} // namespace

DisplayFormat::DisplayFormat(const QString& pattern)
    : pattern_(pattern) {
    if (pattern.isEmpty())
        return;
    for (const QString& s : splitSections(pattern))
        sections_.push_back(parseSection(s));
    qtDateFormat_ = toQtDateFormat(pattern);
}

// "(#,##0.00)" gives prefix "(", grouping, one integer digit at least, two decimals at least and
// at most, and suffix ")". Literals after the first format character all end up in the suffix,
// even those between digits. An unquoted '.' or ',' counts as a format character, so plain text
// containing one needs quotes.
DisplayFormat::Section DisplayFormat::parseSection(const QString& text) {
    Section s;
    QString literal;
    bool afterPoint = false;
    QChar quote;
    for (QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (!isNumberFormatChar(c)) {
            literal += c;
            continue;
        }
        if (!s.hasDigits && !literal.isEmpty() && s.prefix.isEmpty())
            s.prefix = literal, literal.clear();
        s.hasDigits = true;
        if (c == u',')
            s.grouping = true;
        else if (c == u'.')
            afterPoint = true;
        else if (afterPoint) {
            ++s.maxDecimals;
            // A '0' makes every decimal up to it compulsory: "0.0#" has 1 to 2 decimals, "0.##"
            // has 0 to 2.
            if (c == u'0')
                s.minDecimals = s.maxDecimals;
        } else if (c == u'0') {
            ++s.minInteger;
        }
    }
    if (s.hasDigits)
        s.suffix = literal;
    else
        s.prefix = literal;
    return s;
}

bool DisplayFormat::isBlank(const Section& s) {
    return !s.hasDigits && s.prefix.isEmpty();
}

QString DisplayFormat::formatSection(const Section& s, double magnitude, const QLocale& locale) {
    // A section of plain text replaces the number altogether, so "0;-0;none" shows zero as "none".
    if (!s.hasDigits)
        return s.prefix;
    QString integer, fraction;
    roundedDigits(magnitude, s.maxDecimals, integer, fraction);
    // Drops only the optional zeros: 1.5 under "0.0#" is rounded to "1.50" and shown as 1.5.
    while (fraction.size() > s.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // Without a '0' before the point a zero integer part vanishes: 0.5 under "#.##" shows as .5,
    // and 0 under "#" as nothing.
    if (integer == QLatin1String("0") && s.minInteger == 0)
        integer.clear();
    if (integer.size() < s.minInteger)
        integer.prepend(QString(s.minInteger - integer.size(), u'0'));
    // Grouping follows the padding so that padded zeros are grouped too.
    if (s.grouping)
        integer = grouped(integer, locale.groupSeparator());
    QString out = s.prefix + integer;
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    return out + s.suffix;
}

QString DisplayFormat::number(double value, const QLocale& locale) const {
    if (sections_.empty())
        return db::Variant(value).toString();
    // The negative section must carry its own sign, since it gets the magnitude: -5 under "0;(0)"
    // is (5). An empty section falls through to the first one.
    if (value < 0 && sections_.size() >= 2 && !isBlank(sections_[1]))
        return formatSection(sections_[1], -value, locale);
    if (value == 0 && sections_.size() >= 3 && !isBlank(sections_[2]))
        return formatSection(sections_[2], 0, locale);
    // Works on the magnitude so that the minus lands before the prefix: -5 under "$0" is -$5.
    const QString text = formatSection(sections_[0], std::fabs(value), locale);
    if (value >= 0)
        return text;
    // No minus on a value that rounds to zero.
    for (QChar c : text)
        if (c >= u'1' && c <= u'9')
            return QLatin1Char('-') + text;
    return text;
}

QString DisplayFormat::dateTime(const QDateTime& value, const QLocale& locale) const {
    if (!value.isValid())
        return {};
    if (pattern_.isEmpty())
        return db::dateTimeText(value);
    return locale.toString(value, qtDateFormat_);
}

QString DisplayFormat::value(const db::Variant& v, const QLocale& locale) const {
    if (v.isNull())
        return {};
    if (pattern_.isEmpty())
        return v.toString();
    if (v.kind() == db::Variant::Kind::DateTime)
        return dateTime(v.toDateTime(), locale);
    // Booleans are held back from number() and keep the variant's own text, as strings do.
    if (v.isNumeric() && v.kind() != db::Variant::Kind::Boolean)
        return number(v.toDouble(), locale);
    return v.toString();
}

// Parses the pattern on each call; for many values with one pattern, keep a DisplayFormat instead.
QString formatNumber(double value, const QString& pattern, const QLocale& locale) {
    return DisplayFormat(pattern).number(value, locale);
}

QString formatValue(const db::Variant& value, const QString& pattern, const QLocale& locale) {
    return DisplayFormat(pattern).value(value, locale);
}

} // namespace ui
