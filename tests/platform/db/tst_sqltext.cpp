/*
 * Checks how db::parseSql turns SQL with colon-named parameters into text with $n markers. parse()
 * runs once for each row of parse_data() and compares the returned text, the names found and the
 * names actually sent. The last are given by placeholders, a list of indexes into names, so a name
 * can be known without being sent.
 */
#include "platform/db/SqlText.h"

#include <QtTest>

class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("placeholders");

        QTest::newRow("plain") << "select * from t where a = :A and b = :b"
                               << "select * from t where a = $1 and b = $2" << QStringList{"A", "b"}
                               << QStringList{"A", "b"};
        // Names compare without regard to case and the first spelling is kept, so :p reuses $1 and
        // names holds P alone.
        QTest::newRow("repeated name, any case")
            << "x = CASE WHEN COALESCE(:P,0) = 0 THEN x ELSE :p END"
            << "x = CASE WHEN COALESCE($1,0) = 0 THEN x ELSE $1 END" << QStringList{"P"}
            << QStringList{"P"};
        QTest::newRow("numeric name") << "WHERE k = :1"
                                      << "WHERE k = $1" << QStringList{"1"} << QStringList{"1"};
        QTest::newRow("quoted literal")
            << "a = ':X' || 'it''s :Y' || :Z"
            << "a = ':X' || 'it''s :Y' || $1" << QStringList{"Z"} << QStringList{"Z"};
        QTest::newRow("quoted identifier")
            << "select 1 \"a:B\" where c = :C"
            << "select 1 \"a:B\" where c = $1" << QStringList{"C"} << QStringList{"C"};
        // A doubled colon is an escape that starts no parameter: a::b comes out as a:b. The colon
        // in '12:30' lies in a literal and is left alone.
        QTest::newRow("double colon is one colon")
            << "select '12:30' t, a::b, :H"
            << "select '12:30' t, a:b, $1" << QStringList{"H"} << QStringList{"H"};
        // The number after $ counts sent values, not names: H is names[2] here, yet it is $2
        // because G stands in a comment. The placeholders are therefore 0 and 2.
        QTest::newRow("names in comments are parameters but not sent")
            << "/*P_E(R) AND e = ::E P_E(R)*/ and f = :F -- :G\n and h = :H"
            << "/*P_E(R) AND e = ::E P_E(R)*/ and f = $1 -- :G\n and h = $2"
            << QStringList{"F", "G", "H"} << QStringList{"F", "H"};
        QTest::newRow("inactive section keeps its doubled colons")
            << "/*P_EMPRESA(R)  AND AL.CODIGO_EMPRESA = ::CODIGO_EMPRESA P_EMPRESA(R)*/"
            << "/*P_EMPRESA(R)  AND AL.CODIGO_EMPRESA = ::CODIGO_EMPRESA P_EMPRESA(R)*/"
            << QStringList{} << QStringList{};
        QTest::newRow("active section markers are comments")
            << "/*P_EMPRESA(I)*/  AND AL.CODIGO_EMPRESA = :CODIGO_EMPRESA /*P_EMPRESA(F)*/"
            << "/*P_EMPRESA(I)*/  AND AL.CODIGO_EMPRESA = $1 /*P_EMPRESA(F)*/"
            << QStringList{"CODIGO_EMPRESA"} << QStringList{"CODIGO_EMPRESA"};
        // Comments nest, as in PostgreSQL: the first end mark closes just the inner one, so :Y is
        // still commented out.
        QTest::newRow("comment in comment")
            << "/* a /* :X */ :Y */ :Z"
            << "/* a /* :X */ :Y */ $1" << QStringList{"X", "Y", "Z"} << QStringList{"Z"};
        // Unlike a comment, a dollar-quoted body adds nothing to names: :a stays out of both
        // lists.
        QTest::newRow("dollar quoted body")
            << "DO $b$ BEGIN x := :a; END $b$; select :B"
            << "DO $b$ BEGIN x := :a; END $b$; select $1" << QStringList{"B"} << QStringList{"B"};
        QTest::newRow("lone colon") << "select ': ', a : b"
                                    << "select ': ', a : b" << QStringList{} << QStringList{};
    }

    void parse() {
        QFETCH(QString, sql);
        QFETCH(QString, server);
        QFETCH(QStringList, names);
        QFETCH(QStringList, placeholders);
        const db::ParsedSql parsed = db::parseSql(sql);
        QCOMPARE(parsed.text, server);
        QCOMPARE(parsed.names, names);
        QStringList sent;
        for (int index : parsed.placeholders)
            sent << parsed.names[index];
        QCOMPARE(sent, placeholders);
    }
};

QTEST_APPLESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
