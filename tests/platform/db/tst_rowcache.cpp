// The client-side row cache on its own: cells from the server's text forms,
// nulls, local edits, and the look-up of columns by name.

#include "platform/db/RowCache.h"

#include <QtTest>

using db::RowCache;
using db::Variant;

namespace {

void append(RowCache& cache, std::initializer_list<const char*> cells) {
    std::vector<const char*> values(cells);
    std::vector<int> lengths;
    for (const char* c : values)
        lengths.push_back(c ? int(strlen(c)) : 0);
    cache.appendRow(values, lengths);
}

} // namespace

class TestRowCache : public QObject {
    Q_OBJECT

    RowCache cache;

private slots:
    void init() {
        cache.clear();
        cache.addColumn("ID", Variant::Kind::Double, RowCache::Storage::Number);
        cache.addColumn("Quando", Variant::Kind::DateTime, RowCache::Storage::DateTime);
        cache.addColumn("NOME", Variant::Kind::Text, RowCache::Storage::Text);
        append(cache, {"12.5", "2026-03-05 14:07:09", "Ação"});
        append(cache, {nullptr, nullptr, nullptr});
        append(cache, {"-3", "2026-03-05", ""});
    }

    void cellsFromTheServersText() {
        QCOMPARE(cache.rowCount(), 3);
        QCOMPARE(cache.number(0, 0), 12.5);
        QCOMPARE(cache.value(0, 1).toDateTime(),
                 QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9)));
        QCOMPARE(cache.text(0, 2), QString("Ação"));
        QCOMPARE(cache.number(2, 0), -3.0);
        QCOMPARE(cache.value(2, 1).toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
        QVERIFY(!cache.isNull(2, 2)); // an empty text is no null
        QCOMPARE(cache.text(2, 2), QString());
    }

    void nulls() {
        for (int c = 0; c < 3; ++c) {
            QVERIFY(cache.isNull(1, c));
            QVERIFY(cache.value(1, c).isNull());
        }
        QCOMPARE(cache.number(1, 0), 0.0);
        QCOMPARE(cache.text(1, 2), QString());
    }

    void localEditsChangeOnlyTheirCell() {
        cache.setValue(1, 0, Variant(7));
        cache.setValue(0, 2, Variant("outro nome, mais longo"));
        cache.setValue(2, 1, Variant::null());
        QCOMPARE(cache.number(1, 0), 7.0);
        QVERIFY(!cache.isNull(1, 0));
        QCOMPARE(cache.text(0, 2), QString("outro nome, mais longo"));
        QCOMPARE(cache.text(2, 2), QString()); // the neighbour keeps its text
        QVERIFY(cache.isNull(2, 1));
        QCOMPARE(cache.number(0, 0), 12.5);
    }

    void columnsByNameIgnoreLetterCase() {
        QCOMPARE(cache.columnIndex("id"), 0);
        QCOMPARE(cache.columnIndex("QUANDO"), 1);
        QCOMPARE(cache.columnIndex("Nome"), 2);
        QCOMPARE(cache.columnIndex("other"), -1);
    }

    void shrinkingKeepsTheRows() {
        cache.reserve(4096);
        const std::size_t reserved = cache.memoryUsed();
        cache.shrinkToFit();
        QVERIFY(cache.memoryUsed() <= reserved);
        QCOMPARE(cache.text(0, 2), QString("Ação"));
    }
};

QTEST_GUILESS_MAIN(TestRowCache)
#include "tst_rowcache.moc"
