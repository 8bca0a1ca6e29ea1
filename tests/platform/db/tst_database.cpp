#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

#include <memory>

namespace {

int scalar(db::Database& database, const QString& sql) {
    db::Query q(database);
    q.setSqlText(sql);
    q.open();
    return q.field(0).asInteger();
}

int keyRows(db::Database& database, int key) {
    return scalar(
        database,
        QStringLiteral("SELECT count(*) FROM NORDA.CLAUSULA_IN WHERE CHAVE = %1").arg(key));
}

void writeKey(db::Database& database, int key, int value) {
    db::Query q(database);
    q.setSql(
        {"INSERT INTO NORDA.CLAUSULA_IN ( CHAVE , ", "NUMERO ) ", "VALUES ( :CHAVE , :DADOS )"});
    q.param("CHAVE").setInteger(key);
    q.param("DADOS").setText(QString::number(value));
    q.execSql();
}

} // namespace

class TestDatabaseConnection : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> testDb;

    std::unique_ptr<db::Database> login() {
        auto d = std::make_unique<db::Database>();
        d->setParams(testDb->loginParams());
        d->open();
        return d;
    }

private slots:
    void initTestCase() { testDb = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { testDb.reset(); }

    void ownLoginRunsAfterConnectAndParamsAreLockedWhileOpen() {
        db::Database d;
        d.setParams(testDb->loginParams());
        int calls = 0;
        d.afterConnect = [&](db::Database& self) {
            ++calls;
            QVERIFY(self.connected());
        };
        QVERIFY(!d.connected());
        QCOMPARE(scalar(d, "SELECT 5 FROM dual"), 5); // the first statement logs in
        QCOMPARE(calls, 1);
        QVERIFY_THROWS_EXCEPTION(db::Error, d.setParams({}));
        d.close();
        d.setParams({"SERVER NAME=host=/nonexistent dbname=x"});
        QVERIFY_THROWS_EXCEPTION(db::Error, d.open());
        QVERIFY(!d.connected());
    }

    void afterConnectFailureReachesTheStatementAndLeavesTheConnectionOpen() {
        db::Database d;
        d.setParams(testDb->loginParams());
        d.afterConnect = [](db::Database& self) { self.execute("SELECT no_such_function()"); };
        QVERIFY_THROWS_EXCEPTION(db::Error, scalar(d, "SELECT 1 FROM dual"));
        QVERIFY(d.connected());
    }

    void adoptAndReleaseNeverCloseTheHostsSession() {
        auto host = login();
        const int hostPid = scalar(*host, "SELECT pg_backend_pid()");
        {
            db::Database module;
            module.adopt(host->handle());
            QVERIFY(module.adopted());
            QCOMPARE(scalar(module, "SELECT pg_backend_pid()"), hostPid);
            db::Query open(module);
            open.setSqlText("SELECT 1 AS x FROM dual");
            open.open();
            module.release(); // closes the module's datasets, not the session
            QVERIFY(!open.active());
            // and takes back the statements it prepared in it
            QCOMPARE(scalar(*host, "SELECT count(*) FROM pg_prepared_statements"
                                   " WHERE strpos(statement, 'AS ' || 'x FROM') > 0"),
                     0);
            QVERIFY(!module.connected());
            module.adopt(host->handle());
        } // destroyed while adopted
        QCOMPARE(scalar(*host, "SELECT pg_backend_pid()"), hostPid);
    }

    void keyTableRowsBelongToOneSession() {
        auto a = login();
        auto b = login();
        writeKey(*a, 1, 10);
        writeKey(*a, 1, 11);
        writeKey(*b, 1, 20);
        QCOMPARE(keyRows(*a, 1), 2);
        QCOMPARE(keyRows(*b, 1), 1);

        db::Query clear(*b);
        clear.setSql({"DELETE FROM NORDA.CLAUSULA_IN WHERE CHAVE = :Chave"});
        clear.param("Chave").setInteger(1);
        clear.execSql();
        QCOMPARE(keyRows(*a, 1), 2); // b's delete never touches a's rows
        QCOMPARE(keyRows(*b, 1), 0);

        writeKey(*b, 9, 1);
        b.reset(); // the session ends with rows left behind
        auto c = login();
        QCOMPARE(keyRows(*c, 9), 0);
        QCOMPARE(keyRows(*c, 1), 0);
    }

    void lostConnectionIsItsOwnKindOfError() {
        auto d = login();
        const int pid = scalar(*d, "SELECT pg_backend_pid()");
        testDb->superExec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, scalar(*d, "SELECT 1 FROM dual"));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseConnection)
#include "tst_database.moc"
