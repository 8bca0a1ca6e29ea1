#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

#include <memory>

using db::Variant;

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

    void reusedPlanPreparesOnceAndSurvivesADroppedStatement() {
        const auto prepared = [&] {
            db::Query q(*database);
            q.setSql({"SELECT count(*) FROM pg_prepared_statements WHERE statement LIKE "
                      "'%reuso_plano%'"});
            q.open();
            return q.field(0).asInteger();
        };
        db::Query q(*database);
        q.setReusePlan(true);
        q.setSql({"SELECT codigo_empresa, 'reuso_plano' AS t FROM norda_fis.empresa",
                  " WHERE codigo_empresa = :E OR :E IS NULL ORDER BY 1"});
        for (int empresa : {1, 2, 3, 2, 1, 3, 1}) {
            q.close();
            q.param("E").setInteger(empresa);
            q.open();
            QCOMPARE(q.recordCount(), 1);
            QCOMPARE(q.field(0).asInteger(), empresa);
        }
        QCOMPARE(prepared(), 1);
        // A parameter the server cannot type (null alone) is prepared as text.
        q.close();
        q.param("E").setNull();
        q.open();
        QCOMPARE(q.recordCount(), 3);

        // A session reset drops it: it is prepared again.
        database->execute("DEALLOCATE ALL");
        q.close();
        q.param("E").setInteger(2);
        q.open();
        QCOMPARE(q.field(0).asInteger(), 2);
        QCOMPARE(prepared(), 1);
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
};

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
