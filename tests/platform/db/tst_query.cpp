#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

#include <memory>

using db::Variant;

namespace {

// The statements this session keeps prepared whose text contains `marker`,
// with the plans each has used so far.
struct Plans {
    int statements = 0, generic = 0, custom = 0;
};

Plans plansOf(db::Database& database, const QString& marker) {
    db::Query q(database);
    q.setSql({"SELECT count(*) AS n, COALESCE(sum(generic_plans), 0) AS g,",
              "       COALESCE(sum(custom_plans), 0) AS c", "  FROM pg_prepared_statements",
              " WHERE strpos(statement, CAST(:M AS text)) > 0",
              "   AND strpos(statement, 'pg_prepared_statements') = 0"});
    q.param("M").setText(marker);
    q.open();
    return {q.field("n").asInteger(), q.field("g").asInteger(), q.field("c").asInteger()};
}

// SHOW runs unprepared, so it reads the session's own value rather than the
// one a kept statement's run sets for itself.
QString setting(db::Database& database, const QString& name) {
    db::Query q(database);
    q.setSqlText("SHOW " + name);
    q.open();
    return q.field(0).asString();
}

} // namespace

class TestQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> testDb;
    std::unique_ptr<db::Database> database;

private slots:
    void initTestCase() {
        testDb = std::make_unique<TestDatabase>();
        database = std::make_unique<db::Database>();
        database->setDatabaseName("Data_Base");
        database->setParams(testDb->loginParams());
    }

    void cleanupTestCase() {
        database.reset();
        testDb.reset();
    }

    void bindsEveryTypeAndEmptyTextAsNull() {
        db::Query q(*database);
        q.setSql({"SELECT CAST(:I AS bigint) + 1 AS i, CAST(:F AS float8) * 2 AS f,",
                  "       CAST(:D AS date) AS d, CAST(:DT AS timestamp) AS dt,",
                  "       CAST(:T AS text) AS t, :E IS NULL AS e_null, :N IS NULL AS n_null",
                  "  FROM dual"});
        q.param("I").setInteger(41);
        q.param("F").setFloat(1.25);
        q.param("D").setDate(QDate(2026, 2, 28));
        q.param("DT").setDateTime(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 58)));
        q.param("T").setText("Ação ' ; -- /* x");
        q.param("E").setText("");
        q.param("N").setNull();
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.field("i").asInteger(), 42);
        QCOMPARE(q.field("f").asFloat(), 2.5);
        QCOMPARE(q.field("d").asDateTime(), QDateTime(QDate(2026, 2, 28), QTime(0, 0)));
        QCOMPARE(q.field("DT").asDateTime(), QDateTime(QDate(2026, 12, 15), QTime(23, 59, 58)));
        QCOMPARE(q.field("T").asString(), QString("Ação ' ; -- /* x"));
        QVERIFY(q.field("e_null").value().toBool());
        QVERIFY(q.field("n_null").value().toBool());
    }

    void unboundParameterIsRefusedBeforeTheServer() {
        db::Query q(*database);
        q.setSql({"SELECT :A FROM dual"});
        QVERIFY_THROWS_EXCEPTION(db::Error, q.open());
        QVERIFY(!q.active());
    }

    void parametersKeepTheirValuesAcrossTextChanges() {
        db::Query q(*database);
        q.setSql({"SELECT CAST(:A AS integer) AS a FROM dual"});
        q.param("a").setInteger(7);
        q.setSql({"SELECT CAST(:A AS integer) * 2 AS a, :B AS b FROM dual"});
        QCOMPARE(q.paramCount(), 2);
        q.param("B").setText("x");
        q.open();
        QCOMPARE(q.field("A").asInteger(), 14);
    }

    void cachesTypedColumnsAndNulls() {
        db::Query q(*database);
        q.setSql({"SELECT g AS id, CAST(g * 1.5 AS numeric(10,3)) AS peso,",
                  "       CASE WHEN g % 2 = 0 THEN 'par' END AS texto,",
                  "       CAST('2026-01-01' AS timestamp(0)) + g * interval '1 hour' AS quando,",
                  "       CAST(g AS smallint) AS pequeno",
                  "  FROM generate_series(1, 5) g ORDER BY g"});
        q.open();
        QCOMPARE(q.recordCount(), 5);
        QCOMPARE(q.fieldKind(q.fieldIndex("ID")), Variant::Kind::Integer);
        QCOMPARE(q.fieldKind(q.fieldIndex("peso")), Variant::Kind::Double);
        QCOMPARE(q.fieldKind(q.fieldIndex("quando")), Variant::Kind::DateTime);
        QCOMPARE(q.fieldKind(q.fieldIndex("pequeno")), Variant::Kind::SmallInt);
        QCOMPARE(q.number(2, q.fieldIndex("peso")), 4.5);
        QVERIFY(q.isNull(0, q.fieldIndex("texto")));
        QCOMPARE(q.text(1, q.fieldIndex("texto")), QString("par"));
        QCOMPARE(q.value(4, q.fieldIndex("quando")).toDateTime(),
                 QDateTime(QDate(2026, 1, 1), QTime(5, 0)));
    }

    void navigatesLikeADataset() {
        db::Query q(*database);
        q.setSql({"SELECT g AS n FROM generate_series(1, 3) g ORDER BY g"});
        QStringList events;
        int scrolls = 0;
        q.beforeOpen = [&](db::Query&) { events << "beforeOpen"; };
        q.afterOpen = [&](db::Query&) { events << "afterOpen"; };
        q.afterScroll = [&](db::Query&) { ++scrolls; };
        q.beforeClose = [&](db::Query&) { events << "beforeClose"; };
        q.afterClose = [&](db::Query&) { events << "afterClose"; };
        q.open();
        QCOMPARE(scrolls, 1);
        QList<int> seen;
        for (q.first(); !q.eof(); q.next())
            seen << q.field("n").asInteger();
        QCOMPARE(seen, (QList<int>{1, 2, 3}));
        QCOMPARE(q.recNo(), 3);
        q.prior();
        QCOMPARE(q.field("n").asInteger(), 2);
        QVERIFY(q.locate("N", Variant(3.0)));
        QCOMPARE(q.recNo(), 3);
        QVERIFY(!q.locate("N", Variant(9)));
        q.setRecNo(1);
        QCOMPARE(q.field("n").asInteger(), 1);
        QCOMPARE(scrolls, 6); // open, two nexts, prior, locate, setRecNo
        q.close();
        QCOMPARE(events, (QStringList{"beforeOpen", "afterOpen", "beforeClose", "afterClose"}));
        QVERIFY(q.eof() && q.bof());
    }

    void editsStayInTheCache() {
        db::Query q(*database);
        q.setSql({"SELECT 0 AS selecionado, 'a' AS t FROM generate_series(1, 2)"});
        q.open();
        QVERIFY_THROWS_EXCEPTION(db::Error, q.field("t").setValue("x"));
        q.edit();
        q.field("selecionado").setValue(1);
        q.field("t").setValue("novo");
        QCOMPARE(q.field("t").asString(), QString("novo"));
        q.cancel();
        QCOMPARE(q.field("t").asString(), QString("a"));
        q.edit();
        q.field("SELECIONADO").setValue(1);
        q.post();
        q.setCell(1, q.fieldIndex("t"), Variant("outro"));
        QCOMPARE(q.number(0, 0), 1.0);
        QCOMPARE(q.text(1, 1), QString("outro"));
        q.close();
        q.open();
        QCOMPARE(q.number(0, 0), 0.0);
    }

    void failingStatementLeavesTheQueryClosedWithTheServersMessage() {
        db::Query q(*database);
        q.setSql({"SELECT * FROM norda_pcp.tabela_que_nao_existe"});
        try {
            q.open();
            QFAIL("no error");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().contains("tabela_que_nao_existe"), qPrintable(e.message()));
            QCOMPARE(e.sqlState(), QString("42P01"));
            QVERIFY(e.statement().contains("tabela_que_nao_existe"));
        }
        QVERIFY(!q.active());
        // The connection stays usable.
        q.setSql({"SELECT 1 AS um FROM dual"});
        q.open();
        QCOMPARE(q.field("um").asInteger(), 1);
    }

    void execReportsRowsAffectedAndTransactionsHold() {
        db::Query ins(*database);
        ins.setSql({"INSERT INTO NORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :DADOS)"});
        auto count = [&] {
            db::Query q(*database);
            q.setSql({"SELECT count(*) AS n FROM NORDA.CLAUSULA_IN WHERE CHAVE = 77"});
            q.open();
            return q.field("n").asInteger();
        };
        ins.param("CHAVE").setInteger(77);
        ins.param("DADOS").setText("12345");

        database->startTransaction();
        QVERIFY(database->inTransaction());
        QCOMPARE(ins.execSql(), 1);
        database->rollback();
        QCOMPARE(count(), 0);

        database->startTransaction();
        ins.execSql();
        ins.execSql();
        database->commit();
        QVERIFY(!database->inTransaction());
        QCOMPARE(count(), 2);

        db::Query del(*database);
        del.setSql({"DELETE FROM NORDA.CLAUSULA_IN WHERE CHAVE = :Chave"});
        del.param("Chave").setInteger(77);
        QCOMPARE(del.execSql(), 2);
    }

    // Each filter combination is its own statement. A first run, or one after
    // a wide run, walks a cursor planned for the values at hand; a statement
    // whose last run was selective is prepared once per session and keeps its
    // generic plan. The session's own plan choice is left as it was.
    void statementsArePreparedOncePerTextAndSelectiveOnesKeepTheirPlan() {
        db::Query q(*database);
        q.setSql({"SELECT g AS n FROM generate_series(1, CAST(:ATE AS integer)) g /*reuse-1*/",
                  " WHERE 1 = 1 /*P_PAR(I)*/ AND g % 2 = :PAR /*P_PAR(F)*/"});
        q.param("ATE").setInteger(10);
        q.param("PAR").setInteger(0);
        for (int run = 0; run < 3; ++run) {
            q.close();
            q.open();
            QCOMPARE(q.recordCount(), 5);
        }
        Plans plans = plansOf(*database, "reuse-1");
        QCOMPARE(plans.statements, 1);
        QCOMPARE(plans.custom, 0);
        QCOMPARE(plans.generic, 2);

        // The section turned off: another text, another statement.
        q.setSqlText(q.sqlText()
                         .replace("/*P_PAR(I)*/", "/*P_PAR(R)")
                         .replace("/*P_PAR(F)*/", "P_PAR(R)*/")
                         .replace(":PAR", "::PAR"));
        q.param("ATE").setInteger(5000);
        q.open();
        QCOMPARE(q.recordCount(), 5000);
        q.close();
        q.open();
        QCOMPARE(q.recordCount(), 5000);
        plans = plansOf(*database, "reuse-1");
        QCOMPARE(plans.statements, 1); // the wide one came from a cursor both times
        QCOMPARE(plans.generic, 2);
        QCOMPARE(setting(*database, "plan_cache_mode"), QString("auto"));
    }

    // Lists longer than a batch arrive whole and in order, outside a
    // transaction (which the fetch opens and ends) and inside one (which
    // stays open, its settings as they were); a failure halfway leaves
    // nothing half-open and the connection usable.
    void wideListsArriveInBatchesWithoutLeavingAnythingOpen() {
        db::Query q(*database);
        q.setSql({"SELECT g AS n, repeat('x', g % 7) AS t, NULLIF(g % 3, 0) AS r",
                  "  FROM generate_series(1, CAST(:ATE AS integer)) g ORDER BY g"});
        q.param("ATE").setInteger(10000);
        q.open();
        QCOMPARE(q.recordCount(), 10000);
        QCOMPARE(q.number(9999, 0), 10000.0);
        QCOMPARE(q.value(4097, 1).toString(), QString("xxx")); // past the first batch
        QVERIFY(q.value(8999, 2).isNull());
        QVERIFY(!database->inTransaction());

        // A list is planned without JIT compilation; the session's own choice stays.
        db::Query jit(*database);
        jit.setSql({"SELECT current_setting('jit') AS jit FROM generate_series(1, 5000)"});
        jit.open();
        QCOMPARE(jit.text(4999, 0), QString("off"));
        QCOMPARE(setting(*database, "jit"), QString("on"));

        database->startTransaction();
        database->execute("SET LOCAL cursor_tuple_fraction = 0.3");
        database->execute("SET LOCAL jit = on");
        for (int run = 0; run < 2; ++run) {
            q.close();
            q.open();
            QCOMPARE(q.recordCount(), 10000);
        }
        QVERIFY(database->inTransaction());
        QCOMPARE(setting(*database, "cursor_tuple_fraction"), QString("0.3"));
        QCOMPARE(setting(*database, "jit"), QString("on"));
        database->rollback();

        db::Query failing(*database);
        failing.setSql({"SELECT 1 / (5000 - g) AS v FROM generate_series(1, 6000) g"});
        QVERIFY_THROWS_EXCEPTION(db::Error, failing.open());
        QVERIFY(!failing.active());
        QVERIFY(!database->inTransaction());
        q.close();
        q.open();
        QCOMPARE(q.recordCount(), 10000);
    }

    // A statement the session lost (the host deallocated everything, a table
    // changed under a kept plan) is prepared again without the user noticing;
    // a transaction that failed gives back the session's plan choice with its
    // rollback.
    void lostStatementsArePreparedAgain() {
        database->execute("CREATE TEMPORARY TABLE reuse_t (a integer)");
        database->execute("INSERT INTO reuse_t VALUES (1)");
        db::Query q(*database);
        q.setSql({"SELECT * FROM reuse_t WHERE a = :A"});
        q.param("A").setInteger(1);
        for (int run = 0; run < 2; ++run) { // the second run keeps the statement
            q.open();
            q.close();
        }
        database->execute("DEALLOCATE ALL");
        q.open();
        QCOMPARE(q.recordCount(), 1);
        q.close();
        database->execute("ALTER TABLE reuse_t ADD COLUMN b text DEFAULT 'x'");
        q.open();
        QCOMPARE(q.field("b").asString(), QString("x"));
        q.close();

        database->startTransaction();
        q.open(); // selective: run with the generic plan inside the transaction
        q.close();
        QCOMPARE(setting(*database, "plan_cache_mode"), QString("auto"));
        QVERIFY_THROWS_EXCEPTION(db::Error, database->execute("SELECT 1 / 0"));
        database->rollback();
        QCOMPARE(setting(*database, "plan_cache_mode"), QString("auto"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        database->execute("DROP TABLE reuse_t");
    }
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
