/*
 * Turns a SheetSource into what a workbook needs before writing: how the table is cut into sheets,
 * each column's Excel formats and width, and each cell as a plain value. layoutColumns translates
 * a column's display pattern with excelNumberFormat and excelDateFormat, then measures sampled
 * cells, converted by toValue, against the result. A pattern with an unquoted 0 or # is treated as
 * numeric and otherwise as a date, so a column gets at most one of the two formats. An empty
 * format means that the pattern could not be used and a default applies.
 */
#include "SheetPlan.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace excel::detail {

namespace {

// Replaces characters that Excel refuses in sheet names and strips apostrophes from both ends,
// which it refuses there too: 'a/b' in apostrophes becomes a_b. A name with nothing left falls
// back to Sheet1.
QString sanitizedSheetName(const QString& name) {
    QString s = name;
    for (QChar& ch : s) {
        if (QStringLiteral("[]:*?/\\").contains(ch) || ch.unicode() < 0x20)
            ch = QLatin1Char('_');
    }
    while (s.startsWith(QLatin1Char('\'')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('\'')))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("Sheet1") : s;
}

QString sheetName(const QString& base, int index) {
    if (index == 0)
        return base.left(kMaxSheetName);
    // The base is shortened to make room for the suffix, so a long name keeps its number and stays
    // within the limit. Index 1 gets " (2)".
    const QString suffix = QStringLiteral(" (%1)").arg(index + 1);
    return base.left(kMaxSheetName - suffix.size()) + suffix;
}

// Text shown as is in an Excel format.
QString literal(const QString& text) {
    if (text.isEmpty())
        return {};
    QString out;
    // A quote cannot stand inside a quoted run, so it is written between runs with a backslash:
    // a"b becomes "a"\""b".
    const QStringList pieces = text.split(QLatin1Char('"'));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += QStringLiteral("\\\"");
        if (!pieces[i].isEmpty())
            out += QLatin1Char('"') + pieces[i] + QLatin1Char('"');
    }
    return out;
}

// Reads a quoted run starting at s[i] (a quote); leaves i on the closing quote.
QString quotedRun(const QString& s, int& i) {
    const QChar quote = s[i];
    const int end = s.indexOf(quote, i + 1);
    // An unclosed quote takes the rest of the string. The index then lands on the size, which ends
    // the caller's loop.
    const int stop = end < 0 ? s.size() : end;
    QString text = s.mid(i + 1, stop - i - 1);
    i = stop;
    return text;
}

// Splits on ';' outside quotes.
QStringList sections(const QString& format) {
    QStringList out;
    QString current;
    for (int i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const int start = i;
            quotedRun(format, i);
            // The quotes are copied along, because numberSection parses them again.
            current += format.mid(start, i - start + 1);
        } else if (ch == QLatin1Char(';')) {
            out << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    out << current;
    return out;
}

// Integer digits: at least `zeros` shown, grouped by thousands when asked.
QString integerPart(int zeros, int hashes, bool grouping) {
    // With neither kind of digit the result is empty, so ".00" keeps no digit before its point.
    if (!grouping)
        return zeros > 0 ? QString(zeros, QLatin1Char('0')) : QString(hashes > 0 ? "#" : "");
    QString reversed;
    // Four places are the fewest that show where the separator goes. It is built from the right:
    // one zero gives "0##,#", reversed to "#,##0"; five zeros give "00,000".
    const int digits = std::max(zeros, 4);
    for (int i = 0; i < digits; ++i) {
        if (i > 0 && i % 3 == 0)
            reversed += QLatin1Char(',');
        reversed += i < zeros ? QLatin1Char('0') : QLatin1Char('#');
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

// One section of a grid number pattern; none when the pattern has text between digits.
std::optional<QString> numberSection(const QString& s) {
    // Scans in three stages: text before the number, the number, text after it. Digits are only
    // counted and the number is rebuilt from the counts, so "###,###,##0.00", with one integer
    // zero and grouping, comes out as "#,##0.00".
    QString prefix, suffix, exponent;
    int intZeros = 0, intHashes = 0, decZeros = 0, decHashes = 0;
    bool grouping = false, point = false, inNumber = false, afterNumber = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            const QString text = quotedRun(s, i);
            (inNumber ? suffix : prefix) += text;
            // Text ends the number only if one has begun; a prefix leaves the way open for digits.
            afterNumber = inNumber;
        } else if (ch == QLatin1Char('0') || ch == QLatin1Char('#')) {
            // As in "00-00": the counts cannot say where the dash stood.
            if (afterNumber)
                return std::nullopt;
            inNumber = true;
            const bool zero = ch == QLatin1Char('0');
            (point ? (zero ? decZeros : decHashes) : (zero ? intZeros : intHashes))++;
        } else if (ch == QLatin1Char(',') && !afterNumber) {
            // The position does not matter, so the leading comma of ",0.000" groups as well.
            grouping = true;
        } else if (ch == QLatin1Char('.') && !point && !afterNumber) {
            point = inNumber = true;
        } else if ((ch == QLatin1Char('E') || ch == QLatin1Char('e')) && inNumber && !afterNumber &&
                   i + 1 < s.size() && (s[i + 1] == QLatin1Char('+') || s[i + 1] == '-')) {
            // Only an E followed by a sign is an exponent; any other E is taken as text. The zeros
            // after the sign are consumed here so that they don't count as decimals.
            exponent = QStringLiteral("E") + s[++i];
            while (i + 1 < s.size() && s[i + 1] == QLatin1Char('0'))
                exponent += s[++i];
            afterNumber = true;
        } else {
            (inNumber ? suffix : prefix) += ch;
            afterNumber = inNumber;
        }
    }
    // A section may be text alone, such as a dash shown for zero.
    if (!inNumber)
        return literal(prefix);
    QString out = literal(prefix) + integerPart(intZeros, intHashes, grouping);
    if (decZeros + decHashes > 0)
        out += QLatin1Char('.') + QString(decZeros, QLatin1Char('0')) +
               QString(decHashes, QLatin1Char('#'));
    return out + exponent + literal(suffix);
}

bool hasDigitPlaceholder(const QString& format) {
    for (int i = 0; i < format.size(); ++i) {
        // Quoted digits are text and don't make a pattern numeric.
        if (format[i] == QLatin1Char('"') || format[i] == QLatin1Char('\''))
            quotedRun(format, i);
        else if (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#'))
            return true;
    }
    return false;
}

// A run of one date letter in the grid's notation ('n' minutes, 'z' milliseconds, 'c' and
// 't' the locale's date-time and time) in Excel's notation; empty if it is no date letter.
QString dateRun(QChar letter, int count) {
    switch (letter.toLower().unicode()) {
    case 'd':
        // Five or more are the grid's short date pattern, not a longer day name.
        return count >= 5 ? kDateFormat : QString(count, QLatin1Char('d'));
    case 'm':
    case 'y':
    case 'h':
    case 's':
        return QString(count, letter.toLower());
    case 'n':
        // Excel uses m for months and minutes and tells them apart by a neighbouring h or s. Three
        // or more would mean a month name, hence the cap.
        return QString(std::min(count, 2), QLatin1Char('m'));
    case 'z':
        return QString(count, QLatin1Char('0'));
    case 'c':
        return kDateTimeFormat;
    case 't':
        return count >= 2 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm");
    default:
        return {};
    }
}

// Estimates the characters shown, for column widths only. With "#,##0.00", -1234567.5 has 10
// characters as "1234567.50", plus 2 separators and a sign: 13.
int displayLength(const Value& v, const ColumnLayout& col) {
    switch (v.kind) {
    case ValueKind::Number: {
        if (col.numberFormat.isEmpty())
            return std::min<int>(QString::number(v.number, 'g', 10).size(), 12);
        // Only the first section is measured, even for negative values.
        const QString first = col.numberFormat.section(QLatin1Char(';'), 0, 0);
        const int point = first.indexOf(QLatin1Char('.'));
        int decimals = 0;
        for (int i = point + 1; point >= 0 && i < first.size(); ++i)
            decimals += first[i] == QLatin1Char('0') || first[i] == QLatin1Char('#');
        const QString digits = QString::number(std::fabs(v.number), 'f', decimals);
        const int intDigits = decimals > 0 ? digits.indexOf(QLatin1Char('.')) : digits.size();
        const int groups = first.contains(QLatin1Char(',')) ? (intDigits - 1) / 3 : 0;
        return digits.size() + groups + (v.number < 0 ? 1 : 0);
    }
    case ValueKind::Date:
        // The pattern's own length stands in for the length of the formatted date.
        return col.dateFormat.isEmpty() ? kDateFormat.size() : col.dateFormat.size();
    case ValueKind::DateTime:
        return col.dateFormat.isEmpty() ? kDateTimeFormat.size() : col.dateFormat.size();
    case ValueKind::Text:
    case ValueKind::TextTooLong: {
        int longest = 0;
        // Line breaks stack the text, so the longest line sets the width.
        for (const QStringView line : QStringView(v.text).split(QLatin1Char('\n')))
            longest = std::max<int>(longest, line.size());
        return longest;
    }
    case ValueKind::None:
        break;
    }
    return 0;
}

} // namespace

std::vector<SheetPart> planSheets(int rows, int cols, int maxRows, int maxCols,
                                  const QString& baseName) {
    const QString base = sanitizedSheetName(baseName);
    // One row of each sheet is kept for the header, so maxRows must be at least 2. With 65536, a
    // table of 70000 rows gives two blocks of 65535 and 4465 rows.
    const int rowsPerSheet = maxRows - 1;
    // At least one block each way, so an empty table still gets a sheet.
    const int rowBlocks = std::max(1, (rows + rowsPerSheet - 1) / rowsPerSheet);
    const int colBlocks = std::max(1, (cols + maxCols - 1) / maxCols);
    std::vector<SheetPart> parts;
    for (int rb = 0; rb < rowBlocks; ++rb) {
        // Column blocks vary fastest: the sheets covering the same rows come one after another and
        // are numbered in that order.
        for (int cb = 0; cb < colBlocks; ++cb) {
            SheetPart part;
            part.name = sheetName(base, int(parts.size()));
            part.firstRow = rb * rowsPerSheet;
            part.rowCount = std::min(rowsPerSheet, rows - part.firstRow);
            part.firstCol = cb * maxCols;
            part.colCount = std::min(maxCols, cols - part.firstCol);
            parts.push_back(part);
        }
    }
    return parts;
}

QString excelNumberFormat(const QString& displayFormat) {
    if (displayFormat.trimmed().isEmpty() || !hasDigitPlaceholder(displayFormat))
        return {};
    QStringList parts = sections(displayFormat);
    // An empty later section means "as the first one", which Excel does when it is absent.
    for (int i = 1; i < parts.size(); ++i) {
        // Starts from the second section, so "0.00;;" is cut down to "0.00".
        if (parts[i].isEmpty()) {
            parts = parts.mid(0, i);
            break;
        }
    }
    QStringList out;
    for (const QString& part : parts) {
        const std::optional<QString> converted = numberSection(part);
        // One section that cannot be converted drops the whole pattern, since the remaining
        // sections would change their meaning by position.
        if (!converted)
            return {};
        out << *converted;
    }
    return out.join(QLatin1Char(';'));
}

QString excelDateFormat(const QString& displayFormat) {
    if (displayFormat.trimmed().isEmpty() || hasDigitPlaceholder(displayFormat))
        return {};
    QString out, text;
    bool anyDatePart = false;
    // Literal characters gather in text so that neighbours share one pair of quotes. They must be
    // flushed before any format code is added, or they would end up after it.
    const auto flushText = [&] {
        out += literal(text);
        text.clear();
    };
    for (int i = 0; i < displayFormat.size(); ++i) {
        const QChar ch = displayFormat[i];
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            text += quotedRun(displayFormat, i);
            continue;
        }
        const QString rest = displayFormat.mid(i).toLower();
        // Tested before the letter runs, which would otherwise take the m for a month.
        if (rest.startsWith(QLatin1String("am/pm")) || rest.startsWith(QLatin1String("ampm"))) {
            flushText();
            out += QStringLiteral("AM/PM");
            // One less than the marker's length, as the loop adds the last step.
            i += rest.startsWith(QLatin1String("am/pm")) ? 4 : 3;
            continue;
        }
        if (rest.startsWith(QLatin1String("a/p"))) {
            flushText();
            out += QStringLiteral("A/P");
            i += 2;
            continue;
        }
        int count = 1;
        while (i + count < displayFormat.size() &&
               displayFormat[i + count].toLower() == ch.toLower())
            ++count;
        const QString run = ch.isLetter() ? dateRun(ch, count) : QString();
        // Only a date letter consumes its whole run; other characters are added one at a time.
        if (!run.isEmpty()) {
            flushText();
            out += run;
            anyDatePart = true;
            i += count - 1;
        } else if (QStringLiteral("/:-. ").contains(ch)) {
            flushText();
            out += ch;
        } else {
            text += ch;
        }
    }
    flushText();
    // Text, separators or an AM/PM marker alone don't make a date format.
    return anyDatePart ? out : QString();
}

// Days since 30/12/1899 with the time as a fraction, so noon adds 0.5. Dates before March 1900
// move down by one: 01/01/1900 gives 1 and 28/02/1900 gives 59, while 01/03/1900 gives 61, leaving
// 60 for the day that never was. Years outside 1900 to 9999 have no serial.
std::optional<double> excelSerial(const QDateTime& dt) {
    const QDate date = dt.date();
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999)
        return std::nullopt;
    qint64 days = QDate(1899, 12, 30).daysTo(date);
    // Excel counts a 29 February 1900 that never was.
    if (date < QDate(1900, 3, 1))
        --days;
    return double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// Reduces a cell to what can be stored. Infinite or NaN numbers, invalid dates and empty text all
// yield an empty value.
Value toValue(const Cell& cell) {
    switch (cell.kind) {
    case CellKind::Number:
        if (std::isfinite(cell.number))
            return {ValueKind::Number, cell.number, {}};
        return {};
    case CellKind::DateTime: {
        if (!cell.dateTime.isValid())
            return {};
        const bool midnight = cell.dateTime.time().msecsSinceStartOfDay() == 0;
        if (const std::optional<double> serial = excelSerial(cell.dateTime))
            return {midnight ? ValueKind::Date : ValueKind::DateTime, *serial, {}};
        // Excel has no such date: keep it readable as text.
        const QString shown = cell.dateTime.toString(
            midnight ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return {ValueKind::Text, 0, shown};
    }
    case CellKind::Text:
        if (cell.text.isEmpty())
            return {};
        // The text is kept whole under its own kind instead of being cut silently.
        if (cell.text.size() > kMaxCellText)
            return {ValueKind::TextTooLong, 0, cell.text};
        return {ValueKind::Text, 0, cell.text};
    case CellKind::Empty:
        break;
    }
    return {};
}

std::vector<ColumnLayout> layoutColumns(const SheetSource& source) {
    constexpr int kSampleRows = 1000;
    constexpr double kMinWidth = 8, kMaxWidth = 60, kPadding = 2;
    const int cols = source.columnCount();
    const int sampled = std::min(source.rowCount(), kSampleRows);
    std::vector<ColumnLayout> layout(cols);
    std::vector<int> widest(cols, 0);
    for (int c = 0; c < cols; ++c) {
        const ColumnSpec column = source.column(c);
        layout[c].caption = column.caption;
        // Both formats must be set before the sampling below, since displayLength measures with
        // them.
        layout[c].numberFormat = excelNumberFormat(column.format);
        layout[c].dateFormat = excelDateFormat(column.format);
        layout[c].width = column.width;
        // The header is bold: a little wider per character.
        widest[c] = int(std::ceil(column.caption.size() * 1.1));
    }
    for (int r = 0; r < sampled; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Cells of columns with a fixed width are not read at all here.
            if (layout[c].width <= 0)
                widest[c] =
                    std::max(widest[c], displayLength(toValue(source.cell(r, c)), layout[c]));
        }
    }
    for (int c = 0; c < cols; ++c) {
        // A given width is only capped, at Excel's limit of 255. A measured one gets padding and
        // stays within 8 to 60: a 12-character caption counts as 14 and, with nothing wider below
        // it, gives 16.
        if (layout[c].width > 0)
            layout[c].width = std::min(layout[c].width, 255.0);
        else
            layout[c].width = std::clamp(widest[c] + kPadding, kMinWidth, kMaxWidth);
    }
    return layout;
}

// Rows are reported from 1 and without the header. The caption is filled in last, so a percent
// sign in it is not taken for a placeholder.
void throwTextTooLong(const QString& path, const SheetSource& source, int row, int col) {
    throw WriteError(path, QStringLiteral("O texto da linha %1, coluna \"%2\", tem mais de "
                                          "32.767 caracteres, o máximo de uma célula do Excel.")
                               .arg(row + 1)
                               .arg(source.column(col).caption));
}

} // namespace excel::detail
