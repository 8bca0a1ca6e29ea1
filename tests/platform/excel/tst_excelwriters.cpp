/*
 * Writes workbooks with excel::writeXls and excel::writeXlsx, then has a python script read them
 * back as JSON and compares the cells, formats, widths and sheets with what was asked for. The
 * writers pull captions and cells from an excel::SheetSource, of which three kinds stand here:
 * cell by cell, computed, and one that watches the file being staged. Other tests call the sheet
 * splitting, format and date helpers directly. The last ones check that a failed or refused write
 * leaves the folder as it was and that a successful one replaces the old file.
 */
#include "platform/excel/Excel.h"
#include "platform/excel/SheetPlan.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <functional>
#include <limits>
#include <sys/stat.h>

using excel::Cell;
using excel::ColumnSpec;

namespace {

using Writer = void (*)(const QString&, const excel::SheetSource&, const QString&);

// A table given cell by cell.
class TableSource : public excel::SheetSource {
public:
    // Each row must have as many cells as there are columns, since cell() indexes straight into
    // both.
    std::vector<ColumnSpec> columns;
    std::vector<std::vector<Cell>> rows;

    int columnCount() const override { return int(columns.size()); }
    ColumnSpec column(int col) const override { return columns[col]; }
    int rowCount() const override { return int(rows.size()); }
    Cell cell(int row, int col) const override { return rows[row][col]; }
};

// A table that looks at the staged file when the writer asks its last word, and may
// refuse it.
class WatchedSource : public TableSource {
public:
    // Derives from no standard or excel type, so catching it shows that the writer lets the
    // source's own exception through unchanged.
    struct Refused {};

    QString folder;
    bool refuse = false;
    // These are mutable because the writer sees the source as const and replacing() must record
    // through that.
    mutable int replacings = 0;
    mutable QByteArray staged; // the temporary file as replacing() found it

    void replacing() const override {
        ++replacings;
        const QDir dir(folder);
        const QStringList files =
            dir.entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
        // value(0) gives an empty name when no file matched. The bytes are kept when exactly one
        // .tmp file is found; otherwise staged stays empty and the later comparison with the
        // written file fails.
        QFile file(dir.filePath(files.value(0)));
        if (files.size() == 1 && file.open(QIODevice::ReadOnly))
            staged = file.readAll();
        if (refuse)
            throw Refused();
    }
};

// A table computed from the coordinates; columns are captioned C1, C2, ...
class GeneratedSource : public excel::SheetSource {
public:
    // The function receives data coordinates from zero, the caption row not counted. Nothing is
    // stored, so a table of 70000 rows needs no memory of its own.
    GeneratedSource(int rows, int cols, std::function<Cell(int, int)> cell)
        : rows_(rows)
        , cols_(cols)
        , cell_(std::move(cell)) {}
    int columnCount() const override { return cols_; }
    // Captions count from one over the whole table, so column index 256 is C257 whichever sheet it
    // lands on.
    ColumnSpec column(int col) const override {
        return {QStringLiteral("C%1").arg(col + 1), {}, 0};
    }
    int rowCount() const override { return rows_; }
    Cell cell(int row, int col) const override { return cell_(row, col); }

private:
    int rows_;
    int cols_;
    std::function<Cell(int, int)> cell_;
};

// Any extension other than xls, in exactly that case, selects the xlsx writer.
Writer writerFor(const QString& extension) {
    return extension == QLatin1String("xls") ? excel::writeXls : excel::writeXlsx;
}

// The workbook as the python readers see it; rows is a list such as "0,1,-1" or all.
void readBack(const QString& path, QJsonObject& book, const QString& rows = {}) {
    // The result goes out through book because QVERIFY returns from the function it stands in,
    // which has to be void. That return ends just this helper, so callers must test
    // currentTestFailed() before they use book.
    QProcess reader;
    QStringList args{QStringLiteral(READER_SCRIPT), path};
    if (!rows.isEmpty())
        args << rows;
    reader.start(QStringLiteral("/usr/bin/python3"), args);
    // Ten minutes leaves room for the largest workbooks; false also means that python could not be
    // started.
    QVERIFY(reader.waitForFinished(600000));
    const QByteArray errors = reader.readAllStandardError();
    // The readers warn on stderr about malformed structures; any warning is a fault.
    QVERIFY2(reader.exitCode() == 0 && errors.isEmpty(), errors.constData());
    QJsonParseError parseError;
    book = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parseError).object();
    QVERIFY2(parseError.error == QJsonParseError::NoError, qPrintable(parseError.errorString()));
}

QJsonObject sheetOf(const QJsonObject& book, int sheet) {
    return book[QLatin1String("sheets")].toArray()[sheet].toObject();
}

// Rows are looked up by their sheet number as a string key, so a partial read keeps real row
// numbers; row 0 holds the captions. Columns are positions in the row's array.
QJsonObject cellOf(const QJsonObject& book, int sheet, int row, int col) {
    return sheetOf(book, sheet)[QLatin1String("rows")]
        .toObject()[QString::number(row)]
        .toArray()[col]
        .toObject();
}

// Hidden entries count too, so a temporary file left behind under a dot name would show.
QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Overshoots by whole pieces and cuts back, so the last piece may be partial. The piece must not
// be empty, or the loop would not end.
QString repeated(const QString& piece, int length) {
    QString s;
    while (s.size() < length)
        s += piece;
    return s.left(length);
}

// The piece has 33 characters: ten copies make 330, cut to 300, well past the 60 at which the
// column width is capped.
const QString kLongText = repeated(QStringLiteral("Observação de inspeção número 7; "), 300);

// type is the reader's word for the cell: text, number, date or empty. value matters for the first
// three.
struct Expected {
    int row;
    int col;
    QString type;
    QVariant value;
};

} // namespace

class TestExcelWriters : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Qt's default locale gets the decimal comma in every run, so a writer that formatted
        // numbers through it would put 0,1 in the file and fail the exact comparisons.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // The plant's run really has the decimal comma in the C library (a missing
        // locale would quietly make it a second run in C).
        if (qEnvironmentVariable("LC_ALL").startsWith(QLatin1String("pt_BR")))
            QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
    }

    void valuesKeepTheirTypes_data();
    void valuesKeepTheirTypes();
    void manyStringsSurviveTheStringTable_data();
    void manyStringsSurviveTheStringTable();
    void rowsBeyondTheLimitGoToFurtherSheets_data();
    void rowsBeyondTheLimitGoToFurtherSheets();
    void columnsBeyondTheLimitGoToFurtherSheets_data();
    void columnsBeyondTheLimitGoToFurtherSheets();
    void sheetPlan();
    void displayFormatsBecomeExcelFormats_data();
    void displayFormatsBecomeExcelFormats();
    void serialDays_data();
    void serialDays();
    void failedWriteLeavesNothingBehind_data();
    void failedWriteLeavesNothingBehind();
    void successfulWriteReplacesTheFile_data();
    void successfulWriteReplacesTheFile();
    void theSourceHasTheLastWord_data();
    void theSourceHasTheLastWord();

private:
    // Shared by the tests that expect the same result from both writers.
    static void addFormats() {
        QTest::addColumn<QString>("extension");
        QTest::newRow("xlsx") << "xlsx";
        QTest::newRow("xls") << "xls";
    }
};

void TestExcelWriters::valuesKeepTheirTypes_data() {
    addFormats();
}

void TestExcelWriters::valuesKeepTheirTypes() {
    QFETCH(QString, extension);
    const QDateTime day(QDate(2024, 3, 15), QTime(0, 0));
    const QDateTime moment(QDate(2024, 3, 15), QTime(14, 35, 20));
    TableSource source;
    // The third member of a column is the width asked for; 25 on Valor is checked below, and the
    // other columns are left to the writer to size.
    source.columns = {{QStringLiteral("Código"), QStringLiteral(",0")},
                      {QStringLiteral("Descrição"), {}},
                      {QStringLiteral("Peso"), QStringLiteral(",0.000")},
                      {QStringLiteral("Data"), {}},
                      {QStringLiteral("Valor"), QStringLiteral("###,###,##0.00"), 25}};
    // The last two rows hold odd cases: a date before Excel's first day, an empty text, an invalid
    // date and NaN. The first must arrive as text, the others as empty cells.
    source.rows = {
        {Cell::fromNumber(1), Cell::fromText(QStringLiteral("Açúcar cristal — pão de ló")),
         Cell::fromNumber(1234567890.125), Cell::fromDateTime(day), Cell::fromNumber(-42.5)},
        {Cell::fromNumber(536870912), Cell::fromText(QStringLiteral("€ 5 – Ωmega ção")),
         Cell::fromNumber(-0.001), Cell::fromDateTime(moment), Cell::fromNumber(0.1)},
        {Cell::empty(), Cell::fromText(kLongText), Cell::empty(),
         Cell::fromDateTime(QDateTime(QDate(1899, 12, 31), QTime(0, 0))),
         Cell::fromText(QStringLiteral("sem valor"))},
        {Cell::fromNumber(-7), Cell::fromText(QString()), Cell::fromNumber(3e-5),
         Cell::fromDateTime(QDateTime()),
         Cell::fromNumber(std::numeric_limits<double>::quiet_NaN())},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("valores.") + extension);
    writerFor(extension)(path, source, QStringLiteral("Etiquetas"));

    QJsonObject book;
    readBack(path, book);
    if (QTest::currentTestFailed())
        return;
    const QJsonObject sheet = sheetOf(book, 0);
    QCOMPARE(book[QLatin1String("sheets")].toArray().size(), 1);
    QCOMPARE(sheet[QLatin1String("name")].toString(), QStringLiteral("Etiquetas"));
    QCOMPARE(sheet[QLatin1String("nrows")].toInt(), 5);
    QCOMPARE(sheet[QLatin1String("ncols")].toInt(), 5);

    const QList<Expected> expected = {
        {0, 0, "text", QStringLiteral("Código")},
        {0, 1, "text", QStringLiteral("Descrição")},
        {0, 4, "text", QStringLiteral("Valor")},
        {1, 0, "number", 1.0},
        {1, 1, "text", QStringLiteral("Açúcar cristal — pão de ló")},
        {1, 2, "number", 1234567890.125},
        {1, 3, "date", QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
        {1, 4, "number", -42.5},
        {2, 0, "number", 536870912.0},
        {2, 1, "text", QStringLiteral("€ 5 – Ωmega ção")},
        {2, 2, "number", -0.001},
        {2, 3, "date", QDateTime(QDate(2024, 3, 15), QTime(14, 35, 20))},
        {2, 4, "number", 0.1},
        {3, 0, "empty", {}},
        {3, 1, "text", kLongText},
        {3, 2, "empty", {}},
        {3, 3, "text", QStringLiteral("31/12/1899")},
        {3, 4, "text", QStringLiteral("sem valor")},
        {4, 0, "number", -7.0},
        {4, 1, "empty", {}},
        {4, 2, "number", 3e-5},
        {4, 3, "empty", {}},
        {4, 4, "empty", {}},
    };
    for (const Expected& e : expected) {
        const QJsonObject cell = cellOf(book, 0, e.row, e.col);
        const QByteArray where = QStringLiteral("row %1, col %2: %3")
                                     .arg(e.row)
                                     .arg(e.col)
                                     .arg(QString::fromUtf8(QJsonDocument(cell).toJson()))
                                     .toUtf8();
        QVERIFY2(cell[QLatin1String("t")].toString() == e.type, where.constData());
        // Compared with == and not QCOMPARE, whose double comparison allows a small difference:
        // 0.1 and 1234567890.125 must come back to the last bit.
        if (e.type == QLatin1String("number"))
            QVERIFY2(cell[QLatin1String("v")].toDouble() == e.value.toDouble(), where.constData());
        else if (e.type == QLatin1String("text"))
            QVERIFY2(cell[QLatin1String("v")].toString() == e.value.toString(), where.constData());
        else if (e.type == QLatin1String("date"))
            QVERIFY2(QDateTime::fromString(cell[QLatin1String("v")].toString(), Qt::ISODateWithMs)
                             .msecsTo(e.value.toDateTime()) == 0,
                     where.constData());
    }

    // The grids' display formats, and a date format that shows the time only when there is one.
    QCOMPARE(cellOf(book, 0, 1, 0)[QLatin1String("f")].toString(), QStringLiteral("#,##0"));
    QCOMPARE(cellOf(book, 0, 1, 2)[QLatin1String("f")].toString(), QStringLiteral("#,##0.000"));
    QCOMPARE(cellOf(book, 0, 1, 4)[QLatin1String("f")].toString(), QStringLiteral("#,##0.00"));
    QCOMPARE(cellOf(book, 0, 1, 3)[QLatin1String("f")].toString(), QStringLiteral("dd/mm/yyyy"));
    QVERIFY(cellOf(book, 0, 2, 3)[QLatin1String("f")].toString().contains(QLatin1String("hh:mm")));

    // Widths: the one asked for, long text capped, the rest fitting caption and values.
    const QJsonArray widths = sheet[QLatin1String("widths")].toArray();
    // Within one character of the request, as stored widths need not be whole numbers. Column 1
    // holds the 300-character text and has to stop at 60.
    QVERIFY2(std::abs(widths[4].toDouble() - 25) < 1,
             qPrintable(QString::number(widths[4].toDouble())));
    QVERIFY(std::abs(widths[1].toDouble() - 60) < 1);
    // These bounds come from the longest shown value: 17 characters for the grouped number and 19
    // for the date with its time.
    QVERIFY(widths[2].toDouble() >= QStringLiteral("1,234,567,890.125").size());
    QVERIFY(widths[3].toDouble() >= QStringLiteral("15/03/2024 14:35:20").size());
    QVERIFY(widths[0].toDouble() >= 8 && widths[0].toDouble() < 20);
}

void TestExcelWriters::manyStringsSurviveTheStringTable_data() {
    addFormats();
}

void TestExcelWriters::manyStringsSurviveTheStringTable() {
    QFETCH(QString, extension);
    // Thousands of distinct strings of both encodings, some longer than a whole record, so
    // that the table runs over many continuation records and splits strings of either kind.
    const auto text = [](int row, int col) {
        // Rows 3, 703, 1403 and so on get the long texts, 9003 characters and up. The Câmara ones
        // fit Latin-1 and the Greek ones do not, which gives long strings of either encoding.
        if (col == 1 && row % 700 == 3)
            return repeated(row % 1400 == 3 ? QStringLiteral("Câmara fria ")
                                            : QStringLiteral("Ωμέγα "),
                            9000 + row);
        // The dash in the first form is outside Latin-1 while ç is inside it, so about a third of
        // these texts need 16-bit characters and the rest do not.
        const QString base = row % 3 == 0 ? QStringLiteral("Lote %1 – câmara %2")
                                          : QStringLiteral("Lote %1 embalagem %2 ç");
        // The tail of 0 to 16 letters varies the lengths, so that record boundaries fall at
        // different points inside the strings.
        return base.arg(row).arg(col) + QString(row % 17, QLatin1Char('x'));
    };
    GeneratedSource source(4000, 2,
                           [&](int row, int col) { return Cell::fromText(text(row, col)); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("textos.") + extension);
    writerFor(extension)(path, source, QStringLiteral("Sheet1"));

    QJsonObject book;
    readBack(path, book);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(sheetOf(book, 0)[QLatin1String("nrows")].toInt(), 4001);
    for (int row = 0; row < 4000; ++row) {
        for (int col = 0; col < 2; ++col) {
            const QJsonObject cell = cellOf(book, 0, row + 1, col);
            if (cell[QLatin1String("v")].toString() != text(row, col))
                QFAIL(qPrintable(QStringLiteral("row %1, col %2 differs").arg(row).arg(col)));
        }
    }
}

void TestExcelWriters::rowsBeyondTheLimitGoToFurtherSheets_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("rowsPerSheet");
    // An xls sheet has 65536 rows and the captions take one, so 65535 data rows fit and 70000
    // leave 4465 for the second sheet.
    QTest::newRow("xls 70000") << "xls" << 70000 << QStringList{"Dados", "Dados (2)"}
                               << QList<int>{65535, 4465};
    // Exactly full: no empty second sheet may appear.
    QTest::newRow("xls full sheet") << "xls" << 65535 << QStringList{"Dados"} << QList<int>{65535};
    // An empty table still yields a sheet, with its captions.
    QTest::newRow("xls no rows") << "xls" << 0 << QStringList{"Dados"} << QList<int>{0};
    QTest::newRow("xlsx 70000") << "xlsx" << 70000 << QStringList{"Dados"} << QList<int>{70000};
}

void TestExcelWriters::rowsBeyondTheLimitGoToFurtherSheets() {
    QFETCH(QString, extension);
    QFETCH(int, rows);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, rowsPerSheet);
    // The number is the row's own index, which tells a lost, repeated or shifted row at a sheet
    // break; the text repeats with period 7.
    GeneratedSource source(rows, 2, [](int row, int col) {
        return col == 0 ? Cell::fromNumber(row)
                        : Cell::fromText(QStringLiteral("L%1").arg(row % 7));
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("linhas.") + extension);
    writerFor(extension)(path, source, QStringLiteral("Dados"));

    QJsonObject book;
    // Reading the captions and the first and last data row of a sheet is enough here and keeps the
    // JSON small. The -1 row arrives under its real number, as the lookups with last show.
    readBack(path, book, QStringLiteral("0,1,-1"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(book[QLatin1String("sheets")].toArray().size(), names.size());
    int firstRow = 0;
    for (int s = 0; s < names.size(); ++s) {
        const QJsonObject sheet = sheetOf(book, s);
        QCOMPARE(sheet[QLatin1String("name")].toString(), names[s]);
        QCOMPARE(sheet[QLatin1String("nrows")].toInt(), rowsPerSheet[s] + 1);
        QCOMPARE(cellOf(book, s, 0, 0)[QLatin1String("v")].toString(), QStringLiteral("C1"));
        QCOMPARE(cellOf(book, s, 0, 1)[QLatin1String("v")].toString(), QStringLiteral("C2"));
        if (rowsPerSheet[s] > 0) {
            // With one caption row, the sheet row of the last data row equals the row count. On
            // the second xls sheet last is 4465 and firstRow 65535, so the number is 69999 and the
            // text L6.
            const int last = rowsPerSheet[s];
            QCOMPARE(cellOf(book, s, 1, 0)[QLatin1String("v")].toDouble(), double(firstRow));
            QCOMPARE(cellOf(book, s, last, 0)[QLatin1String("v")].toDouble(),
                     double(firstRow + last - 1));
            QCOMPARE(cellOf(book, s, last, 1)[QLatin1String("v")].toString(),
                     QStringLiteral("L%1").arg((firstRow + last - 1) % 7));
        }
        firstRow += rowsPerSheet[s];
    }
    QCOMPARE(firstRow, rows);
}

void TestExcelWriters::columnsBeyondTheLimitGoToFurtherSheets_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QList<int>>("columnsPerSheet");
    // An xls sheet ends at 256 columns, so 300 split into 256 and 44; xlsx keeps them together.
    QTest::newRow("xls") << "xls" << QList<int>{256, 44};
    QTest::newRow("xlsx") << "xlsx" << QList<int>{300};
}

void TestExcelWriters::columnsBeyondTheLimitGoToFurtherSheets() {
    QFETCH(QString, extension);
    QFETCH(QList<int>, columnsPerSheet);
    // With 300 columns, row * 1000 + col is different for each cell, so a misplaced column cannot
    // pass unseen.
    GeneratedSource source(3, 300,
                           [](int row, int col) { return Cell::fromNumber(row * 1000 + col); });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("colunas.") + extension);
    writerFor(extension)(path, source, QStringLiteral("Sheet1"));

    QJsonObject book;
    readBack(path, book);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(book[QLatin1String("sheets")].toArray().size(), columnsPerSheet.size());
    int firstCol = 0;
    for (int s = 0; s < columnsPerSheet.size(); ++s) {
        const QJsonObject sheet = sheetOf(book, s);
        QCOMPARE(sheet[QLatin1String("ncols")].toInt(), columnsPerSheet[s]);
        QCOMPARE(sheet[QLatin1String("nrows")].toInt(), 4);
        for (int c = 0; c < columnsPerSheet[s]; ++c) {
            // Captions and values go on counting across sheets: the first column of the second xls
            // sheet is C257, and its third data row holds 2256.
            QCOMPARE(cellOf(book, s, 0, c)[QLatin1String("v")].toString(),
                     QStringLiteral("C%1").arg(firstCol + c + 1));
            for (int r = 0; r < 3; ++r)
                QCOMPARE(cellOf(book, s, r + 1, c)[QLatin1String("v")].toDouble(),
                         double(r * 1000 + firstCol + c));
        }
        firstCol += columnsPerSheet[s];
    }
    QCOMPARE(firstCol, 300);
}

void TestExcelWriters::sheetPlan() {
    using excel::detail::planSheets;
    // Row blocks first, column blocks within each; every cell on exactly one sheet.
    const auto parts = planSheets(70000, 300, 65536, 256, QStringLiteral("Dados"));
    QCOMPARE(parts.size(), size_t(4));
    // First row, row count, first column, column count. The row limit of 65536 includes the
    // captions, hence blocks of 65535; 300 columns make two parts of each block, and 2 by 2 gives
    // four sheets.
    const int expected[4][5] = {
        {0, 65535, 0, 256}, {0, 65535, 256, 44}, {65535, 4465, 0, 256}, {65535, 4465, 256, 44}};
    const QStringList names{"Dados", "Dados (2)", "Dados (3)", "Dados (4)"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(parts[i].name, names[i]);
        QCOMPARE(parts[i].firstRow, expected[i][0]);
        QCOMPARE(parts[i].rowCount, expected[i][1]);
        QCOMPARE(parts[i].firstCol, expected[i][2]);
        QCOMPARE(parts[i].colCount, expected[i][3]);
    }
    // Names stay within 31 characters, unique, without the characters Excel refuses.
    const auto named =
        planSheets(200000, 1, 65536, 256, QStringLiteral("'Devoluções: [a/b] *muito* longas?'"));
    QCOMPARE(named.size(), size_t(4));
    QSet<QString> seen;
    for (const auto& part : named) {
        QVERIFY(part.name.size() <= 31);
        QVERIFY(!part.name.contains(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]"))));
        QVERIFY(!part.name.startsWith(QLatin1Char('\'')));
        seen.insert(part.name);
    }
    QCOMPARE(seen.size(), 4);
    // The outer quote is dropped, refused characters become underscores, and the base is cut to 27
    // so that the 4 characters of " (4)" still fit in 31.
    QCOMPARE(named[3].name, QStringLiteral("Devoluções_ _a_b_ _muito_ l (4)"));
}

void TestExcelWriters::displayFormatsBecomeExcelFormats_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("date");
    // A number format gives an empty date format and a date format an empty number format, so a
    // caller can tell the two kinds apart.
    QTest::newRow("none") << ""
                          << ""
                          << "";
    QTest::newRow("grouped, 3 decimals") << ",0.000"
                                         << "#,##0.000"
                                         << "";
    QTest::newRow("grouped integer") << ",0"
                                     << "#,##0"
                                     << "";
    QTest::newRow("long grouped") << "###,###,##0.00"
                                  << "#,##0.00"
                                  << "";
    QTest::newRow("odd grouping") << "##,###,##0.000"
                                  << "#,##0.000"
                                  << "";
    QTest::newRow("plain decimals") << "0.00"
                                    << "0.00"
                                    << "";
    QTest::newRow("optional decimals") << "0.0##"
                                       << "0.0##"
                                       << "";
    QTest::newRow("literal prefix") << "Total:,0"
                                    << "\"Total:\"#,##0"
                                    << "";
    // Quoted because a bare % in Excel would multiply the shown value by 100, turning 0.5 into
    // 50.0%.
    QTest::newRow("percent is literal") << "0.0%"
                                        << "0.0\"%\""
                                        << "";
    // The sections for positive, negative and zero values are converted one by one, each quoting
    // its own literals.
    QTest::newRow("sections") << ",0.00;(,0.00);zero"
                              << "#,##0.00;\"(\"#,##0.00\")\";\"zero\""
                              << "";
    // An empty negative section ends the format there: the zero section after it is dropped as
    // well.
    QTest::newRow("empty negative section") << "0.00;;-"
                                            << "0.00"
                                            << "";
    QTest::newRow("leading zeros") << "00000"
                                   << "00000"
                                   << "";
    QTest::newRow("date") << "dd/mm/yyyy"
                          << ""
                          << "dd/mm/yyyy";
    // Here nn means minutes, which Excel writes as mm next to hours.
    QTest::newRow("minutes as n") << "dd/mm/yyyy hh:nn"
                                  << ""
                                  << "dd/mm/yyyy hh:mm";
    // Excel has no z for fractions of a second and uses zeros after the seconds.
    QTest::newRow("milliseconds") << "hh:nn:ss.zzz"
                                  << ""
                                  << "hh:mm:ss.000";
    QTest::newRow("quoted text") << "dd 'de' mmmm"
                                 << ""
                                 << "dd \"de\" mmmm";
}

void TestExcelWriters::displayFormatsBecomeExcelFormats() {
    QFETCH(QString, display);
    QFETCH(QString, number);
    QFETCH(QString, date);
    QCOMPARE(excel::detail::excelNumberFormat(display), number);
    QCOMPARE(excel::detail::excelDateFormat(display), date);
}

void TestExcelWriters::serialDays_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<double>("serial");
    QTest::newRow("first day") << QDateTime(QDate(1900, 1, 1), QTime(0, 0)) << 1.0;
    // Excel counts a 29 February 1900 that never was, as day 60, so 28 February is 59 and 1 March
    // is 61.
    QTest::newRow("before the missing leap day")
        << QDateTime(QDate(1900, 2, 28), QTime(0, 0)) << 59.0;
    QTest::newRow("after the missing leap day")
        << QDateTime(QDate(1900, 3, 1), QTime(0, 0)) << 61.0;
    // The time is the fraction of a day: 12 hours add 0.5 to day 45306.
    QTest::newRow("noon") << QDateTime(QDate(2024, 1, 15), QTime(12, 0)) << 45306.5;
    QTest::newRow("last day") << QDateTime(QDate(9999, 12, 31), QTime(0, 0)) << 2958465.0;
    // A negative number marks a date that must have no serial; the day before 1 January 1900 is
    // already out of range.
    QTest::newRow("too early") << QDateTime(QDate(1899, 12, 31), QTime(0, 0)) << -1.0;
}

void TestExcelWriters::serialDays() {
    QFETCH(QDateTime, when);
    QFETCH(double, serial);
    const std::optional<double> got = excel::detail::excelSerial(when);
    // value_or(-1) makes a missing result fail the comparison instead of reading an empty
    // optional.
    if (serial < 0)
        QVERIFY(!got);
    else
        QCOMPARE(got.value_or(-1), serial);
}

void TestExcelWriters::failedWriteLeavesNothingBehind_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("failure");
    for (const char* ext : {"xlsx", "xls"}) {
        for (const char* failure : {"parent is a file", "target is a folder", "fails midway"})
            QTest::addRow("%s, %s", ext, failure) << ext << failure;
    }
}

void TestExcelWriters::failedWriteLeavesNothingBehind() {
    QFETCH(QString, extension);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    const QByteArray old("conteúdo anterior");
    QString target;
    TableSource source;
    source.columns = {{QStringLiteral("Nome"), {}, 0}};
    source.rows = {{Cell::fromText(QStringLiteral("a"))}, {Cell::fromText(QStringLiteral("b"))}};
    if (failure == QLatin1String("parent is a file")) {
        QFile plain(dir.filePath(QStringLiteral("arquivo")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write(old);
        plain.close();
        // The path runs through a regular file, as in arquivo/saida.xlsx, so no file can be
        // created there.
        target = plain.fileName() + QStringLiteral("/saida.") + extension;
    } else if (failure == QLatin1String("target is a folder")) {
        // A directory already has the target's name, so the finished file cannot take its place.
        target = dir.filePath(QStringLiteral("pasta.") + extension);
        QVERIFY(QDir().mkdir(target));
    } else {
        // An old file stands at the target, and the write has to break off without touching it.
        target = dir.filePath(QStringLiteral("saida.") + extension);
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write(old);
        existing.close();
        // The last row cannot go into any cell, so the write stops near its end.
        for (int i = 0; i < 3000; ++i)
            source.rows.push_back({Cell::fromText(QStringLiteral("linha %1").arg(i))});
        // Excel allows 32767 characters in a cell, so 40000 are refused after 3002 good rows.
        source.rows.push_back({Cell::fromText(QString(40000, QLatin1Char('x')))});
    }
    // Taken after the setup, so that it lists what the test itself placed there.
    const QStringList before = entriesOf(dir.path());

    bool thrown = false;
    try {
        writerFor(extension)(target, source, QStringLiteral("Sheet1"));
    } catch (const excel::WriteError& e) {
        thrown = true;
        // The error names the path the caller gave, not that of a temporary file.
        QCOMPARE(e.path(), target);
        QVERIFY2(!e.message().isEmpty(), qPrintable(e.message()));
        qDebug() << e.message();
    }
    QVERIFY(thrown);
    QCOMPARE(entriesOf(dir.path()), before);
    if (failure == QLatin1String("target is a folder")) {
        QVERIFY(QFileInfo(target).isDir());
        QVERIFY(entriesOf(target).isEmpty());
    } else {
        // The old bytes sit in the target itself when the write fails midway, and in the file used
        // as parent otherwise.
        QFile kept(failure == QLatin1String("fails midway") ? target : dir.filePath("arquivo"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), old);
    }
}

void TestExcelWriters::successfulWriteReplacesTheFile_data() {
    addFormats();
}

void TestExcelWriters::successfulWriteReplacesTheFile() {
    QFETCH(QString, extension);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("saida.") + extension);
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("versão antiga");
    existing.close();
    // Set before the write so that the mode can be seen to pass from the old file to its
    // replacement.
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);

    TableSource source;
    source.columns = {{QStringLiteral("Peso"), QStringLiteral(",0.000")}};
    source.rows = {{Cell::fromNumber(12.5)}};
    writerFor(extension)(target, source, QStringLiteral("Sheet1"));

    // The target is the sole entry, so no temporary file is left.
    QCOMPARE(entriesOf(dir.path()), QStringList{QFileInfo(target).fileName()});
    struct stat info {};
    QVERIFY(::stat(QFile::encodeName(target).constData(), &info) == 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    QJsonObject book;
    readBack(target, book);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(cellOf(book, 0, 1, 0)[QLatin1String("v")].toDouble(), 12.5);
}

void TestExcelWriters::theSourceHasTheLastWord_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("refuse");
    for (const char* ext : {"xlsx", "xls"}) {
        QTest::addRow("%s, kept", ext) << ext << false;
        QTest::addRow("%s, refused", ext) << ext << true;
    }
}

// replacing() comes once, with the file complete and nothing left to write, and
// refusing it there leaves the old file as it was.
void TestExcelWriters::theSourceHasTheLastWord() {
    QFETCH(QString, extension);
    QFETCH(bool, refuse);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("saida.") + extension);
    const QByteArray old("versão antiga");
    QFile existing(target);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write(old);
    existing.close();
    WatchedSource source;
    source.folder = dir.path();
    source.refuse = refuse;
    source.columns = {{QStringLiteral("Peso"), QStringLiteral(",0.000")},
                      {QStringLiteral("Nome"), {}}};
    // Multiples of 0.125 are exact in binary, so the last value, 62.375, can be compared without
    // rounding.
    for (int i = 0; i < 500; ++i)
        source.rows.push_back(
            {Cell::fromNumber(i * 0.125), Cell::fromText(QStringLiteral("linha %1").arg(i))});

    bool refused = false;
    try {
        writerFor(extension)(target, source, QStringLiteral("Sheet1"));
    } catch (const WatchedSource::Refused&) {
        refused = true;
    }
    QCOMPARE(refused, refuse);
    QCOMPARE(source.replacings, 1);
    QCOMPARE(entriesOf(dir.path()), QStringList{QFileInfo(target).fileName()});
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    if (refuse) {
        QCOMPARE(bytes, old);
        QVERIFY(source.staged.size() > old.size()); // it was complete, and thrown away
        return;
    }
    QCOMPARE(source.staged, bytes);
    QJsonObject book;
    readBack(target, book, QStringLiteral("-1"));
    if (QTest::currentTestFailed())
        return;
    // Sheet row 500 is data row 499, since the captions take row 0.
    QCOMPARE(cellOf(book, 0, 500, 0)[QLatin1String("v")].toDouble(), 499 * 0.125);
}

// The core application object takes the C locale from the environment on Unix, which the decimal
// comma check in initTestCase() depends on.
QTEST_GUILESS_MAIN(TestExcelWriters)
#include "tst_excelwriters.moc"
