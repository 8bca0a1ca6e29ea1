#pragma once

#include "Excel.h"

#include <optional>
#include <vector>

// What the .xlsx and .xls writers share: how a table is cut into sheets, how grid display
// formats become Excel number formats, and how cells map onto spreadsheet values.
namespace excel::detail {

// The longest text one cell holds, in UTF-16 units.
constexpr int kMaxCellText = 32767;
// Sheet names are limited to 31 characters.
constexpr int kMaxSheetName = 31;

inline const QString kDateFormat = QStringLiteral("dd/mm/yyyy");
inline const QString kDateTimeFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");

// One sheet of the workbook: a block of data rows and columns under the header row.
struct SheetPart {
    QString name;
    int firstRow = 0;
    int rowCount = 0;
    int firstCol = 0;
    int colCount = 0;
};

// maxRows counts the header row. Blocks of rows come first, then blocks of columns within
// each: every value lands on exactly one sheet.
std::vector<SheetPart> planSheets(int rows, int cols, int maxRows, int maxCols,
                                  const QString& baseName);

// A display format as an Excel number format; empty means General (or not a number format).
QString excelNumberFormat(const QString& displayFormat);
// A date display format as an Excel date format; empty when it is not a date pattern.
QString excelDateFormat(const QString& displayFormat);

// Excel's serial day number (1900 system); none before 1900-01-01 or after 9999-12-31.
std::optional<double> excelSerial(const QDateTime& dt);

struct ColumnLayout {
    QString caption;
    QString numberFormat; // Excel format, empty for General
    QString dateFormat;   // Excel format, empty to choose per cell
    double width = 0;     // characters
};

// Formats and widths of every column; widths not given are fitted to the first rows.
std::vector<ColumnLayout> layoutColumns(const SheetSource& source);

// A cell reduced to what a sheet holds.
enum class ValueKind { None, Number, Date, DateTime, Text, TextTooLong };
struct Value {
    ValueKind kind = ValueKind::None;
    double number = 0; // the serial day number for dates
    QString text;
};

Value toValue(const Cell& cell);

// The error for a text no cell can hold.
[[noreturn]] void throwTextTooLong(const QString& path, const SheetSource& source, int row,
                                   int col);

} // namespace excel::detail
