/*
 * Writes a table as an .xls workbook: BIFF8 records in one stream inside an OLE2 compound file.
 * writeXls settles the column layout, the styles and the split into sheets, then runs writeSheet
 * twice over the sheets. The first run only counts bytes and fills the shared StringTable; globals
 * turns both results into the opening block. The second run sends the records through CompoundFile
 * into the staged file. Both runs must yield the same bytes, so the source has to return the same
 * cells each time.
 */
#include "Biff.h"
#include "Excel.h"
#include "SheetPlan.h"
#include "StagedFile.h"

#include <QFile>
#include <QHash>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace excel {

namespace {

using namespace detail;
using namespace biff;

// Includes the header row, so the last data row has sheet index 65535, the largest the 16-bit row
// fields hold.
constexpr int kMaxRows = 65536;
constexpr int kMaxCols = 256;

constexpr uint16_t kDefaultXf = 15; // the first cell XF, after the 15 style XFs
constexpr uint16_t kHeaderXf = 16;
// Format i of Styles gets XF 17 + i and number format 164 + i: kDateFormat, added first, has XF 17
// and format 164, and kDateTimeFormat has 18 and 165.
constexpr uint16_t kFirstFormatXf = 17;
constexpr uint16_t kFirstCustomFormat = 164;
constexpr uint16_t kBoldFont = 5; // font index 4 does not exist in BIFF

void bof(Bytes& out, uint16_t kind) {
    Bytes b;
    b.u16(0x0600); // BIFF8
    b.u16(kind);
    b.u16(0x0DBB); // build
    b.u16(0x07CC); // year
    b.u32(0);      // file history
    b.u32(0x06);   // lowest version that reads it
    out.record(kBof, b);
}

void eof(Bytes& out) {
    out.record(kEof, Bytes{});
}

void font(Bytes& out, bool bold) {
    Bytes b;
    b.u16(200); // 10 points, in twips
    b.u16(0);
    b.u16(0x7FFF); // automatic colour
    b.u16(bold ? 700 : 400);
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    b.u8(0);
    shortString(b, QStringLiteral("Arial"));
    out.record(kFont, b);
}

// The record does not carry its own index: cells refer to an XF by its position in the stream, so
// the order of calls in Styles::write has to match the constants above.
void xf(Bytes& out, uint16_t fontIndex, uint16_t format, bool style, uint8_t usedAttributes) {
    Bytes b;
    b.u16(fontIndex);
    b.u16(format);
    b.u16(style ? 0xFFF5 : 0x0001); // locked; style XFs have no parent, cell XFs the Normal one
    b.u8(0x20);                     // bottom aligned
    b.u8(0);
    b.u8(0);
    b.u8(usedAttributes);
    b.u32(0); // no borders
    b.u32(0);
    b.u16(0x20C0); // automatic pattern colours
    out.record(kXf, b);
}

// Fonts, number formats and cell styles of the workbook.
class Styles {
public:
    // The two default date formats go in first, so that writeXls can look them up even when no
    // column names them.
    explicit Styles(const std::vector<ColumnLayout>& layout) {
        add(kDateFormat);
        add(kDateTimeFormat);
        for (const ColumnLayout& col : layout) {
            add(col.numberFormat);
            add(col.dateFormat);
        }
    }

    // The format must be one the constructor has added. An unknown one would look up as index 0
    // and silently take the style of kDateFormat.
    uint16_t xf(const QString& excelFormat) const {
        return excelFormat.isEmpty() ? kDefaultXf : uint16_t(kFirstFormatXf + index_[excelFormat]);
    }

    void write(Bytes& out) const {
        // Four regular fonts take indexes 0 to 3. The bold one is written fifth but counts as
        // number 5, since index 4 is skipped.
        for (int i = 0; i < 4; ++i)
            font(out, false);
        font(out, true);
        for (int i = 0; i < formats_.size(); ++i) {
            Bytes b;
            b.u16(uint16_t(kFirstCustomFormat + i));
            longString(b, formats_[i]);
            out.record(kFormat, b);
        }
        // The fifteen style XFs and the default cell XF every workbook starts with.
        excel::xf(out, 0, 0, true, 0);
        // Style XFs 1 and 2 use font 1, 3 and 4 use font 2, and the others font 0.
        for (int i = 1; i < 15; ++i)
            excel::xf(out, i == 1 || i == 2 ? 1 : i == 3 || i == 4 ? 2 : 0, 0, true, 0xF4);
        excel::xf(out, 0, 0, false, 0);
        excel::xf(out, kBoldFont, 0, false, 0x08);
        for (int i = 0; i < formats_.size(); ++i)
            excel::xf(out, 0, uint16_t(kFirstCustomFormat + i), false, 0x04);
        Bytes normal;
        normal.u16(0x8000); // built-in style on XF 0
        normal.u8(0);       // Normal
        normal.u8(0xFF);
        out.record(kStyle, normal);
    }

private:
    // The index is taken before the append, so it equals the format's position in formats_.
    // Columns that share a format share one entry.
    void add(const QString& excelFormat) {
        if (!excelFormat.isEmpty() && !index_.contains(excelFormat)) {
            index_.insert(excelFormat, int(formats_.size()));
            formats_ << excelFormat;
        }
    }
    QStringList formats_;
    QHash<QString, int> index_;
};

struct ColumnXfs {
    uint16_t number;
    uint16_t date;
    uint16_t dateTime;
};

// Strings of all sheets, collected in the first pass and looked up in the second.
class StringTable {
public:
    // Returns the position of the text among the distinct strings and counts each use. Interning
    // "A", "B", "A" returns 0, 1, 0 and leaves two strings with three references.
    uint32_t intern(const QString& s) {
        ++references_;
        auto it = index_.constFind(s);
        if (it != index_.constEnd())
            return *it;
        if (frozen_)
            throw std::logic_error("new string in the second pass");
        const uint32_t i = uint32_t(strings_.size());
        index_.insert(s, i);
        strings_.push_back(s);
        return i;
    }
    void freeze() {
        frozen_ = true;
        // Copied here because the second pass interns every cell again and goes on raising
        // references_, while the file must state the count of one pass.
        total_ = references_;
    }
    const std::vector<QString>& strings() const { return strings_; }
    uint32_t total() const { return total_; }

private:
    QHash<QString, uint32_t> index_;
    std::vector<QString> strings_;
    uint32_t references_ = 0;
    uint32_t total_ = 0;
    bool frozen_ = false;
};

// The first two members refer to writeXls's own arguments, so a Workbook must not outlive that
// call. xfs runs parallel to layout, one entry per source column.
struct Workbook {
    const SheetSource& source;
    const QString& path;
    std::vector<ColumnLayout> layout;
    std::vector<ColumnXfs> xfs;
    StringTable strings;
};

// Uses the short RK record when rkValue returns an encoding for v, and the full eight-byte double
// otherwise. The length given to header() has to match what follows: three 16-bit fields plus 4
// bytes make 10, plus 8 bytes make 14.
void number(RecordStream& out, uint16_t row, uint16_t col, uint16_t xfIndex, double v) {
    Bytes& b = out.bytes();
    if (const std::optional<uint32_t> rk = rkValue(v)) {
        out.header(kRk, 10);
        b.u16(row);
        b.u16(col);
        b.u16(xfIndex);
        b.u32(*rk);
    } else {
        out.header(kNumber, 14);
        b.u16(row);
        b.u16(col);
        b.u16(xfIndex);
        b.f64(v);
    }
}

void label(RecordStream& out, uint16_t row, uint16_t col, uint16_t xfIndex, uint32_t sstIndex) {
    out.header(kLabelSst, 10);
    Bytes& b = out.bytes();
    b.u16(row);
    b.u16(col);
    b.u16(xfIndex);
    b.u32(sstIndex);
}

void sheetHead(RecordStream& out, const SheetPart& part, const Workbook& book) {
    Bytes& b = out.bytes();
    bof(b, 0x0010);
    Bytes defWidth;
    defWidth.u16(8);
    b.record(kDefColWidth, defWidth);
    for (int i = 0; i < part.colCount; ++i) {
        Bytes info;
        info.u16(uint16_t(i));
        info.u16(uint16_t(i));
        // Widths are stored in 1/256 of a character: 12.5 becomes 3200.
        info.u16(uint16_t(book.layout[part.firstCol + i].width * 256));
        info.u16(kDefaultXf);
        info.u16(0);
        info.u16(0);
        b.record(kColInfo, info);
    }
    Bytes dims;
    dims.u32(0);
    // The end of the used range is exclusive and includes the header: 10 data rows give 11. A
    // sheet without columns has an empty range.
    dims.u32(part.colCount > 0 ? uint32_t(part.rowCount + 1) : 0);
    dims.u16(0);
    dims.u16(uint16_t(part.colCount));
    dims.u16(0);
    b.record(kDimensions, dims);
}

// Ends the sheet with its view settings. The flags come to 0x07BE for the selected sheet and
// 0x01BE for the others; writeXls selects the first sheet only.
void sheetTail(RecordStream& out, bool selected) {
    Bytes& b = out.bytes();
    Bytes window;
    // Grid, headers, zeros, outline symbols, default grid colour; the header row frozen.
    window.u16(uint16_t(0x00B6 | 0x0108 | (selected ? 0x0600 : 0)));
    window.u16(0);
    window.u16(0);
    window.u16(0x40);
    window.u16(0);
    window.u16(0);
    window.u16(0);
    window.u32(0);
    b.record(kWindow2, window);
    // No columns and one row are frozen, and the lower pane starts at row 1, the first data row.
    Bytes pane;
    pane.u16(0);
    pane.u16(1);
    pane.u16(1);
    pane.u16(0);
    pane.u8(2); // the lower pane is active
    pane.u8(0);
    b.record(kPane, pane);
    eof(b);
}

// Column positions in the sheet start at 0, while the layout, the styles and the source are
// addressed by the table's own column: with firstCol 256, sheet column 3 is table column 259.
void writeSheet(RecordStream& out, const SheetPart& part, bool selected, Workbook& book) {
    sheetHead(out, part, book);
    for (int i = 0; i < part.colCount; ++i) {
        const QString& caption = book.layout[part.firstCol + i].caption;
        if (!caption.isEmpty())
            label(out, 0, uint16_t(i), kHeaderXf, book.strings.intern(caption));
    }
    for (int r = 0; r < part.rowCount; ++r) {
        const int row = part.firstRow + r;
        const uint16_t sheetRow = uint16_t(r + 1);
        for (int i = 0; i < part.colCount; ++i) {
            const int col = part.firstCol + i;
            const Value v = toValue(book.source.cell(row, col));
            switch (v.kind) {
            case ValueKind::Number:
                number(out, sheetRow, uint16_t(i), book.xfs[col].number, v.number);
                break;
            case ValueKind::Date:
                number(out, sheetRow, uint16_t(i), book.xfs[col].date, v.number);
                break;
            case ValueKind::DateTime:
                number(out, sheetRow, uint16_t(i), book.xfs[col].dateTime, v.number);
                break;
            case ValueKind::Text:
                label(out, sheetRow, uint16_t(i), kDefaultXf, book.strings.intern(v.text));
                break;
            case ValueKind::TextTooLong:
                // Does not return, so there is no fall into the next case. An overlong text is met
                // in the counting pass, before any output is opened.
                throwTextTooLong(book.path, book.source, row, col);
            case ValueKind::None:
                break;
            }
        }
        out.poll();
    }
    sheetTail(out, selected);
    out.flush();
}

// Workbook globals; sheetOffsets[i] is where sheet i's BOF will be in the stream.
Bytes globals(const Styles& styles, const std::vector<SheetPart>& parts,
              const std::vector<uint64_t>& sheetSizes, const StringTable& strings) {
    // Built whole in memory, because the sheet offsets near its start depend on its final size.
    Bytes out;
    bof(out, 0x0005);
    Bytes codepage;
    codepage.u16(1200); // UTF-16
    out.record(kCodepage, codepage);
    Bytes window;
    for (uint16_t v : {0x01E0, 0x005A, 0x3FCF, 0x2A4E, 0x0038, 0, 0, 1, 0x0258})
        window.u16(v);
    out.record(kWindow1, window);
    Bytes dateSystem;
    dateSystem.u16(0); // dates count from 1900
    out.record(kDate1904, dateSystem);
    styles.write(out);
    std::vector<size_t> offsetFields;
    for (const SheetPart& part : parts) {
        Bytes b;
        b.u32(0);
        b.u8(0); // visible
        b.u8(0); // worksheet
        shortString(b, part.name);
        // Taken before the record is appended: the 4 skips the record's type and length, so the
        // position is that of the zero offset written first in b.
        offsetFields.push_back(out.size() + 4);
        out.record(kBoundSheet, b);
    }
    writeSharedStrings(out, strings.strings(), strings.total());
    eof(out);
    // Sheets follow the globals back to back: with 1000 bytes of globals and sheets of 300 and 200
    // bytes, the offsets are 1000 and 1300.
    uint64_t offset = out.size();
    for (size_t i = 0; i < parts.size(); ++i) {
        out.patch32(offsetFields[i], uint32_t(offset));
        offset += sheetSizes[i];
    }
    return out;
}

// The OLE2 compound file with the workbook stream, written through the library's objects.
class CompoundFile {
public:
    explicit CompoundFile(const StagedFile& file)
        : file_(file) {
        const QByteArray name = QFile::encodeName(file.tempPath());
        FILE* f = std::fopen(name.constData(), "wb");
        if (!f)
            file.fail(QString::fromLocal8Bit(std::strerror(errno)));
        // FALSE hands f over: the sink closes it when it is closed itself.
        sink_ = gsf_output_stdio_new_FILE(name.constData(), f, FALSE);
        ole_ = gsf_outfile_msole_new(sink_);
        static const guint8 kExcelClass[16] = {0x20, 0x08, 0x02, 0, 0, 0, 0, 0,
                                               0xC0, 0,    0,    0, 0, 0, 0, 0x46};
        gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole_), kExcelClass);
        // Readers of this format find the records by the stream name "Workbook".
        stream_ = gsf_outfile_new_child(ole_, "Workbook", FALSE);
        if (!stream_)
            fail(GSF_OUTPUT(ole_));
    }
    ~CompoundFile() {
        // Abandoned: close quietly; the temporary file is removed anyway.
        if (!closed_)
            closeAll();
        if (stream_)
            g_object_unref(stream_);
        g_object_unref(ole_);
        g_object_unref(sink_);
    }
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    void write(const char* data, size_t size) {
        if (!gsf_output_write(stream_, size, reinterpret_cast<const guint8*>(data)))
            fail(stream_);
    }
    gsf_off_t written() const { return gsf_output_size(stream_); }

    void close() {
        if (!closeAll())
            fail(sink_);
    }

private:
    // Closes from the inside out, since the container can only be completed after its stream and
    // the sink receives the container's last bytes. Each result is stored before they are
    // combined, so a failure does not skip the later closes. closed_ is set first, which keeps the
    // destructor from closing again after close() has thrown.
    bool closeAll() {
        closed_ = true;
        const bool streamOk = !stream_ || gsf_output_close(stream_);
        const bool oleOk = gsf_output_close(GSF_OUTPUT(ole_));
        const bool sinkOk = gsf_output_is_closed(sink_) || gsf_output_close(sink_);
        return streamOk && oleOk && sinkOk && !gsf_output_error(sink_);
    }
    // Prefers the library's own message and falls back to errno when the output carries no error.
    [[noreturn]] void fail(GsfOutput* output) const {
        const GError* error = gsf_output_error(output);
        file_.fail(error ? QString::fromUtf8(error->message)
                         : QString::fromLocal8Bit(std::strerror(errno)));
    }

    const StagedFile& file_;
    GsfOutput* sink_ = nullptr;
    GsfOutfile* ole_ = nullptr;
    GsfOutput* stream_ = nullptr;
    bool closed_ = false;
};

} // namespace

void writeXls(const QString& path, const SheetSource& source, const QString& sheetName) {
    // Made before any cell is read, so a folder that cannot take the file is reported without the
    // work of a full pass.
    StagedFile file(path);
    Workbook book{source, path, layoutColumns(source), {}, {}};
    const Styles styles(book.layout);
    // A column's own date format serves both plain dates and dates with a time; without one, the
    // two defaults apply and the cell's kind chooses between them.
    for (const ColumnLayout& col : book.layout) {
        book.xfs.push_back(
            {styles.xf(col.numberFormat),
             styles.xf(col.dateFormat.isEmpty() ? kDateFormat : col.dateFormat),
             styles.xf(col.dateFormat.isEmpty() ? kDateTimeFormat : col.dateFormat)});
    }
    const std::vector<SheetPart> parts =
        planSheets(source.rowCount(), source.columnCount(), kMaxRows, kMaxCols, sheetName);

    // The globals come first and hold every sheet's offset and every string, so a first
    // pass only measures the sheets and collects the strings.
    std::vector<uint64_t> sizes;
    for (size_t i = 0; i < parts.size(); ++i) {
        RecordStream counter;
        writeSheet(counter, parts[i], i == 0, book);
        sizes.push_back(counter.position());
    }
    book.strings.freeze();
    const Bytes head = globals(styles, parts, sizes, book.strings);

    // Declared after file and so destroyed before it: the output is closed by the time the
    // temporary file is removed.
    CompoundFile ole(file);
    ole.write(head.data().data(), head.size());
    uint64_t expected = head.size();
    for (size_t i = 0; i < parts.size(); ++i) {
        RecordStream out([&ole](const char* data, size_t size) { ole.write(data, size); });
        // Changed data shows itself as a text absent from the frozen table, caught here, or as a
        // different sheet size, checked below. Either would make the globals already written
        // wrong.
        try {
            writeSheet(out, parts[i], i == 0, book);
        } catch (const std::logic_error&) {
            file.fail(QStringLiteral("os dados mudaram durante a gravação"));
        }
        // A running total, because written() gives the length of the whole stream: with a head of
        // 1000 bytes and a first sheet of 300, 1300 is due after that sheet.
        expected += sizes[i];
        if (uint64_t(ole.written()) != expected)
            file.fail(QStringLiteral("os dados mudaram durante a gravação"));
    }
    // The compound file is completed on the worker thread, so ole must not be used here until
    // finishFile returns.
    finishFile(file, source, [&ole] { ole.close(); });
}

} // namespace excel
