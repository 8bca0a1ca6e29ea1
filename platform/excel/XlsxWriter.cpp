/*
 * Writes a table as an .xlsx workbook through libxlsxwriter. writeXlsx lays out the columns,
 * splits the table into sheets and writes them one by one in a single pass, turning library errors
 * into the staged file's WriteError. The Workbook class owns the library's handle and the formats
 * shared by the sheets. The package itself is put together when the workbook is closed, which
 * finishFile runs on a worker thread before the target is replaced.
 */
#include "Excel.h"
#include "NumericLocale.h"
#include "SheetPlan.h"
#include "StagedFile.h"
#include "WriterOptions.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace excel {

namespace detail {

namespace {

// The limits of an .xlsx sheet; the rows include the header, which leaves 1048575 for data.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

// Owns the library's workbook until it is closed.
class Workbook {
public:
    Workbook(const StagedFile& file, const XlsxOptions& options)
        : file_(file) {
        lxw_workbook_options lxwOptions{};
        // In this mode the library flushes a row once a later one is begun, so cells have to be
        // written in ascending row order, as writeSheet does.
        lxwOptions.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
        book_ = workbook_new_opt(QFile::encodeName(file.tempPath()).constData(), &lxwOptions);
        if (!book_)
            file.fail(QStringLiteral("memória insuficiente"));
        header_ = workbook_add_format(book_);
        format_set_bold(header_);
    }
    ~Workbook() {
        // An abandoned workbook still has to be freed; its output goes with the temp file.
        if (book_)
            workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_worksheet* addSheet(const QString& name) {
        lxw_worksheet* sheet = workbook_add_worksheet(book_, name.toUtf8().constData());
        if (!sheet)
            file_.fail(QStringLiteral("não foi possível criar a planilha \"%1\"").arg(name));
        return sheet;
    }

    lxw_format* header() const { return header_; }

    // The cell format for an Excel number format; null for General.
    lxw_format* numberFormat(const QString& excelFormat) {
        if (excelFormat.isEmpty())
            return nullptr;
        // The lookup adds a null entry on first use, which is then filled through the reference.
        // Later columns and sheets with the same format reuse it; the library's workbook owns the
        // objects and frees them on closing.
        lxw_format*& format = formats_[excelFormat];
        if (!format) {
            format = workbook_add_format(book_);
            format_set_num_format(format, excelFormat.toUtf8().constData());
        }
        return format;
    }

    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            file_.fail(QString::fromUtf8(lxw_strerror(error)));
    }

    void close() {
        const lxw_error error = workbook_close(book_);
        // workbook_close frees the workbook even when it reports an error. Clearing the pointer
        // before check() can throw keeps the destructor from closing it twice.
        book_ = nullptr;
        check(error);
    }

private:
    const StagedFile& file_;
    lxw_workbook* book_ = nullptr;
    lxw_format* header_ = nullptr;
    QHash<QString, lxw_format*> formats_;
};

// Excel reads "_xHHHH_" in a text as an escaped character (the library writes control
// characters that way), so a literal one has its underscore escaped.
QByteArray cellText(const QString& text) {
    // Spares the usual text the cost of building and running the expression.
    if (!text.contains(QLatin1String("_x")))
        return text.toUtf8();
    const QRegularExpression escape(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    // A literal "_x000D_" becomes "_x005F_x000D_": Excel decodes the first seven characters to an
    // underscore and shows the text as it was typed.
    return QString(text).replace(escape, QStringLiteral("_x005F_\\1")).toUtf8();
}

// The cell kind picks the member. number may be null, meaning General; the date members are set
// for every column, because the defaults stand in for an empty date format.
struct ColumnFormats {
    lxw_format* number;
    lxw_format* date;
    lxw_format* dateTime;
};

// The captions fill row 0 before any data row is started, and data row r goes to sheet row r + 1.
void writeSheet(Workbook& book, const SheetPart& part, const SheetSource& source,
                const std::vector<ColumnLayout>& layout, const QString& path) {
    lxw_worksheet* sheet = book.addSheet(part.name);
    std::vector<ColumnFormats> formats;
    for (int i = 0; i < part.colCount; ++i) {
        const ColumnLayout& col = layout[part.firstCol + i];
        formats.push_back(
            {book.numberFormat(col.numberFormat),
             book.numberFormat(col.dateFormat.isEmpty() ? kDateFormat : col.dateFormat),
             book.numberFormat(col.dateFormat.isEmpty() ? kDateTimeFormat : col.dateFormat)});
        book.check(worksheet_set_column(sheet, i, i, col.width, nullptr));
        if (!col.caption.isEmpty())
            book.check(worksheet_write_string(sheet, 0, i, cellText(col.caption).constData(),
                                              book.header()));
    }
    worksheet_freeze_panes(sheet, 1, 0);

    for (int r = 0; r < part.rowCount; ++r) {
        const int row = part.firstRow + r;
        const lxw_row_t sheetRow = r + 1;
        for (int i = 0; i < part.colCount; ++i) {
            const Value v = toValue(source.cell(row, part.firstCol + i));
            switch (v.kind) {
            case ValueKind::Number:
                book.check(worksheet_write_number(sheet, sheetRow, i, v.number, formats[i].number));
                break;
            case ValueKind::Date:
                book.check(worksheet_write_number(sheet, sheetRow, i, v.number, formats[i].date));
                break;
            case ValueKind::DateTime:
                book.check(
                    worksheet_write_number(sheet, sheetRow, i, v.number, formats[i].dateTime));
                break;
            case ValueKind::Text:
                book.check(worksheet_write_string(sheet, sheetRow, i, cellText(v.text).constData(),
                                                  nullptr));
                break;
            case ValueKind::TextTooLong:
                // Throws, so control does not reach the next case.
                throwTextTooLong(path, source, row, part.firstCol + i);
            case ValueKind::None:
                break;
            }
        }
    }
}

} // namespace

void writeXlsx(const QString& path, const SheetSource& source, const QString& sheetName,
               const XlsxOptions& options) {
    StagedFile file(path);
    const std::vector<ColumnLayout> layout = layoutColumns(source);
    // Declared before the workbook and so destroyed after it: a book abandoned by an exception is
    // closed while this is still in place.
    const CNumericLocale plainNumbers;
    Workbook book(file, options);
    for (const SheetPart& part :
         planSheets(source.rowCount(), source.columnCount(), kMaxRows, kMaxCols, sheetName))
        writeSheet(book, part, source, layout, path);
    // The worker makes a CNumericLocale of its own, because the closing runs there and not on the
    // thread that made plainNumbers.
    finishFile(file, source, [&book] {
        const CNumericLocale closingThread;
        book.close();
    });
}

} // namespace detail

void writeXlsx(const QString& path, const SheetSource& source, const QString& sheetName) {
    detail::writeXlsx(path, source, sheetName, detail::XlsxOptions{});
}

} // namespace excel
