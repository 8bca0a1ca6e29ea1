#pragma once

#include "platform/db/Variant.h"

#include <QLocale>
#include <QString>

#include <vector>

namespace ui {

// A display format as the screens write it, parsed once and applied to many
// values.
//
// Numbers: up to three sections separated by ';' (positive; negative; zero).
// In a section, '0' is a digit always shown, '#' a digit shown when
// significant, the first '.' places the decimal separator and a ',' anywhere
// among the digits turns on thousands grouping. Text before the first and
// after the last digit is copied as is ("Total:,0" gives "Total:1.234");
// 'quoted' or "quoted" text is copied without its quotes. Values are rounded
// half away from zero. The separators are the locale's, so ",0.000" shows
// 1234.5 as "1.234,500" in pt_BR. A negative section shows the absolute value
// (write the minus yourself); without one, a minus goes in front of it all.
//
// Date-times: d dd ddd dddd, m mm mmm mmmm, yy yyyy, h hh, n nn (minutes),
// s ss, z zzz, "/" and ":" and quoted text; an "m" right after an hour is
// minutes too.
//
// An empty format shows a value's plain text form (db::Variant::toString).
class DisplayFormat {
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString& pattern);

    const QString& pattern() const { return pattern_; }
    bool isEmpty() const { return pattern_.isEmpty(); }

    QString number(double value, const QLocale& locale = QLocale()) const;
    QString dateTime(const QDateTime& value, const QLocale& locale = QLocale()) const;
    // By the value's kind; text is shown as is and null as empty text.
    QString value(const db::Variant& value, const QLocale& locale = QLocale()) const;

private:
    struct Section {
        QString prefix, suffix;
        int minInteger = 0;  // '0's before the decimal point
        int minDecimals = 0; // '0's after it
        int maxDecimals = 0; // '0's and '#'s after it
        bool grouping = false;
        bool hasDigits = false;
    };
    static Section parseSection(const QString& text);
    static bool isBlank(const Section& s);
    static QString formatSection(const Section& s, double magnitude, const QLocale& locale);

    QString pattern_;
    std::vector<Section> sections_;
    QString qtDateFormat_;
};

// One-off helpers.
QString formatNumber(double value, const QString& pattern, const QLocale& locale = QLocale());
QString formatValue(const db::Variant& value, const QString& pattern,
                    const QLocale& locale = QLocale());

} // namespace ui
