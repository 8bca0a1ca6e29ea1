// The row cache on its own, without a server: rows across chunk and block
// boundaries, nulls, texts longer than a block, empty results, edits, and the
// reading of the server's number texts.

#include "platform/db/RowCache.h"

#include <QtTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

using db::RowCache;
using db::Variant;

namespace {

// Row r's text: lengths that cross block ends at odd places, now and then
// longer than a whole block, now and then empty.
std::string textOf(int r) {
    if (r % 11 == 5)
        return {};
    const std::size_t length = r % 97 == 3 ? db::TextColumn::kBlock * 2 + 17 : 1 + (r * 37) % 700;
    std::string t(length, char('a' + r % 26));
    t.replace(0, std::min(t.size(), std::size_t(8)), std::to_string(r).substr(0, 8));
    return t;
}

bool nullAt(int r, int column) {
    return (r + column) % 7 == 0;
}

RowCache filled(int rows) {
    RowCache cache;
    cache.addColumn("ID", Variant::Kind::Double, RowCache::Storage::Number);
    cache.addColumn("QUANDO", Variant::Kind::DateTime, RowCache::Storage::DateTime);
    cache.addColumn("TEXTO", Variant::Kind::Text, RowCache::Storage::Text);
    for (int r = 0; r < rows; ++r) {
        const std::string id = std::to_string(r) + ".5";
        const QByteArray when =
            QDateTime(QDate(2024, 1, 1).addDays(r % 400), QTime(r % 24, r % 60, 7))
                .toString("yyyy-MM-dd HH:mm:ss")
                .toLatin1();
        const std::string text = textOf(r);
        const char* cells[] = {nullAt(r, 0) ? nullptr : id.c_str(),
                               nullAt(r, 1) ? nullptr : when.constData(),
                               nullAt(r, 2) ? nullptr : text.c_str()};
        const int lengths[] = {int(id.size()), int(when.size()), int(text.size())};
        cache.appendRow(cells, lengths);
    }
    return cache;
}

void checkRows(const RowCache& cache, int rows) {
    QCOMPARE(cache.rowCount(), rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 3; ++c)
            QVERIFY2(cache.isNull(r, c) == nullAt(r, c), qPrintable(QString("row %1").arg(r)));
        if (!nullAt(r, 0))
            QCOMPARE(cache.number(r, 0), r + 0.5);
        if (!nullAt(r, 1))
            QCOMPARE(cache.value(r, 1).toDateTime(),
                     QDateTime(QDate(2024, 1, 1).addDays(r % 400), QTime(r % 24, r % 60, 7)));
        const std::string expected = nullAt(r, 2) ? std::string() : textOf(r);
        const std::string_view stored = cache.column(2).texts[size_t(r)];
        QVERIFY2(stored == expected, qPrintable(QString("text of row %1").arg(r)));
        QCOMPARE(cache.text(r, 2), QString::fromStdString(expected));
    }
}

} // namespace

class TestRowCache : public QObject {
    Q_OBJECT

private slots:
    void rowsAcrossChunkAndBlockBoundaries_data() {
        QTest::addColumn<int>("rows");
        const int chunk = int(db::ChunkedArray<double>::kChunk);
        QTest::newRow("one row") << 1;
        QTest::newRow("one null word") << 64;
        QTest::newRow("one past a word") << 65;
        QTest::newRow("a whole chunk") << chunk;
        QTest::newRow("one past a chunk") << chunk + 1;
        QTest::newRow("several chunks and a part") << 3 * chunk + 5;
    }
    void rowsAcrossChunkAndBlockBoundaries() {
        QFETCH(int, rows);
        checkRows(filled(rows), rows);
    }

    void emptyResultHasColumnsAndNoRows() {
        RowCache cache;
        cache.addColumn("A", Variant::Kind::Integer, RowCache::Storage::Number);
        cache.addColumn("B", Variant::Kind::Text, RowCache::Storage::Text);
        QCOMPARE(cache.rowCount(), 0);
        QCOMPARE(cache.columnCount(), 2);
        QCOMPARE(cache.columnIndex("b"), 1);
        QVERIFY(cache.memoryUsed() < 4096);
        cache.clear();
        QCOMPARE(cache.columnCount(), 0);
    }

    void emptyTextIsNotNull() {
        RowCache cache;
        cache.addColumn("T", Variant::Kind::Text, RowCache::Storage::Text);
        const char* cells[] = {""};
        const int lengths[] = {0};
        cache.appendRow(cells, lengths);
        const char* nulls[] = {nullptr};
        cache.appendRow(nulls, lengths);
        QVERIFY(!cache.isNull(0, 0));
        QVERIFY(cache.isNull(1, 0));
        QCOMPARE(cache.text(0, 0), QString(""));
    }

    void movedCacheKeepsItsRowsAndEditsStayOnTheirRow() {
        RowCache moved = filled(2000);
        RowCache cache = std::move(moved);
        checkRows(cache, 2000);
        const int late = 1500; // in a later chunk and null word than the first
        cache.setValue(late, 0, Variant::null());
        cache.setValue(late, 2, Variant("editado"));
        cache.setValue(1999, 0, Variant(3.25)); // the unfinished null word
        QVERIFY(cache.isNull(late, 0));
        QCOMPARE(cache.text(late, 2), QString("editado"));
        QCOMPARE(cache.number(1999, 0), 3.25);
        QCOMPARE(cache.text(late + 1, 2), QString::fromStdString(textOf(late + 1)));
        cache.clear();
        QCOMPARE(cache.rowCount(), 0);
    }

    // The quick reading of plain decimals must give what a full parser gives.
    void numberTextsReadAsAFullParserReadsThem_data() {
        QTest::addColumn<QByteArray>("text");
        for (const char* t : {"0",
                              "-0",
                              "7",
                              "-5.5",
                              "12.345",
                              "0.1",
                              "0.3",
                              "99999.999",
                              "123456789012345",
                              "1234567890123456",
                              "-999999999999.999",
                              "4503599627370497",
                              "1e5",
                              "2.5E-3",
                              "0.000000000000001",
                              "1.000000000000001",
                              "NaN",
                              "Infinity",
                              "-Infinity",
                              "5.",
                              ".5",
                              "-.5",
                              "1.2.3",
                              "12a",
                              "-"})
            QTest::newRow(t) << QByteArray(t);
    }
    void numberTextsReadAsAFullParserReadsThem() {
        QFETCH(QByteArray, text);
        RowCache cache;
        cache.addColumn("N", Variant::Kind::Double, RowCache::Storage::Number);
        const char* cells[] = {text.constData()};
        const int lengths[] = {int(text.size())};
        cache.appendRow(cells, lengths);
        double expected = 0;
        std::from_chars(text.constData(), text.constData() + text.size(), expected);
        const double read = cache.number(0, 0);
        if (std::isnan(expected))
            QVERIFY(std::isnan(read));
        else
            QVERIFY2(std::memcmp(&read, &expected, sizeof read) == 0,
                     qPrintable(QString::number(read, 'g', 17)));
    }
};

QTEST_GUILESS_MAIN(TestRowCache)
#include "tst_rowcache.moc"
