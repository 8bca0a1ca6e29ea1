#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

// Spreadsheet writers: one table (a header row of captions, then the rows) into an
// Excel 2007+ (.xlsx) or Excel 97-2003 (.xls) workbook, each cell in its native type.
namespace excel {

enum class CellKind { Empty, Number, DateTime, Text };

struct Cell {
    CellKind kind = CellKind::Empty;
    double number = 0;
    QDateTime dateTime; // local wall-clock time; a time of 00:00 shows as a date only
    QString text;

    static Cell empty() { return {}; }
    static Cell fromNumber(double v) { return {CellKind::Number, v, {}, {}}; }
    static Cell fromDateTime(const QDateTime& v) { return {CellKind::DateTime, 0, v, {}}; }
    static Cell fromText(const QString& v) { return {CellKind::Text, 0, {}, v}; }
};

struct ColumnSpec {
    QString caption;
    // The grid's display format: a number pattern (",0.000", "###,###,##0.00") or a date
    // pattern ("dd/mm/yyyy hh:nn"). Empty: General for numbers; dates get a date or a
    // date-time format per cell.
    QString format;
    // Width in characters; 0 fits the caption and the first rows.
    int width = 0;
};

// The table to write. Cells are read row by row, possibly more than once. Throwing from
// any call abandons the file: the target is left as it was.
class SheetSource {
public:
    virtual ~SheetSource() = default;
    virtual int columnCount() const = 0;
    virtual ColumnSpec column(int col) const = 0;
    virtual int rowCount() const = 0;
    virtual Cell cell(int row, int col) const = 0;
    // About every 50 ms while the writer finishes the file (closing and flushing it, which
    // takes seconds for a large sheet) and reads no cell; on the caller's thread.
    virtual void finishing() const {}
    // The last call, with the file complete, just before it replaces the target.
    virtual void replacing() const {}
};

// The file could not be written; an existing file at that path is left as it was.
class WriteError : public std::runtime_error {
public:
    WriteError(const QString& path, const QString& message)
        : std::runtime_error(message.toStdString())
        , path_(path)
        , message_(message) {}
    const QString& path() const { return path_; }
    const QString& message() const { return message_; }

private:
    QString path_;
    QString message_;
};

// Both replace an existing file only once the new one is complete. Rows or columns beyond
// a sheet's limits continue on further sheets ("Sheet1 (2)", ...), each with the header.
void writeXlsx(const QString& path, const SheetSource& source,
               const QString& sheetName = QStringLiteral("Sheet1"));
void writeXls(const QString& path, const SheetSource& source,
              const QString& sheetName = QStringLiteral("Sheet1"));

} // namespace excel
