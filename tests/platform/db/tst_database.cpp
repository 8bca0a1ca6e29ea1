/*
 * Checks the database connection class against a real server: when it logs in, whose session it
 * may close, and what a caller gets when a statement waits, is cancelled or loses its connection.
 * The tests share one test database, but each opens its own sessions, so what one does to a
 * session does not reach the next. Where a test needs a lock or a dead connection, a superuser
 * brings it about from outside.
 */
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QtTest>

#include <chrono>

#include <memory>

namespace {

// Works on a connection that is not open yet as well, since the first statement logs in. Errors
// pass through to the caller, which the tests on failures rely on.
int scalar(db::Database& database, const QString& sql) {
    db::Query q(database);
    q.setSqlText(sql);
    q.open();
    return q.field(0).asInteger();
}

// The count depends on the session that asks, as each sees only its own rows.
int keyRows(db::Database& database, int key) {
    return scalar(
        database,
        QStringLiteral("SELECT count(*) FROM NORDA.CLAUSULA_IN WHERE CHAVE = %1").arg(key));
}

// Adds a row and replaces none, so two calls with the same key leave two rows.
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

    // Each call opens a separate server session, which ends when the caller drops the pointer.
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
        // libpq takes a host that begins with a slash as a socket directory, so this fails at once
        // without any network.
        d.setParams({"SERVER NAME=host=/nonexistent dbname=x"});
        QVERIFY_THROWS_EXCEPTION(db::Error, d.open());
        QVERIFY(!d.connected());
    }

    void afterConnectFailureReachesTheStatementAndLeavesTheConnectionOpen() {
        db::Database d;
        d.setParams(testDb->loginParams());
        // The login itself succeeds and only the callback fails, which is why the connection is
        // still open afterwards.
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
            // The text "AS x FROM" marks this statement for the count below, which builds the same
            // text from two pieces so that it does not find itself.
            open.setSqlText("SELECT 1 AS x FROM dual");
            open.open();
            module.release(); // closes the module's datasets, not the session
            QVERIFY(!open.active());
            // and takes back the statements it prepared in it
            QCOMPARE(scalar(*host, "SELECT count(*) FROM pg_prepared_statements"
                                   " WHERE strpos(statement, 'AS ' || 'x FROM') > 0"),
                     0);
            QVERIFY(!module.connected());
            // Adopted again so that the destructor, and not release(), is what lets go of the
            // handle this time.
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

        // Key 9 is used by b alone: c must find neither these rows of an ended session nor those a
        // still has under key 1.
        writeKey(*b, 9, 1);
        b.reset(); // the session ends with rows left behind
        auto c = login();
        QCOMPARE(keyRows(*c, 9), 0);
        QCOMPARE(keyRows(*c, 1), 0);
    }

    // Another station holds the label table (here the superuser, as only the
    // server's own routines may lock it); a plant user's read waits on it.
    std::unique_ptr<db::Database> holdLabelTable() {
        auto super = std::make_unique<db::Database>();
        super->setParams(testDb->loginParams(TestDatabase::state("CQ_PG_SUPERUSER")));
        super->open();
        // LOCK TABLE needs a transaction; this one stays open until the returned object is
        // destroyed, so the caller has to keep it in a variable.
        super->execute("BEGIN");
        // The one lock mode that blocks even a plain SELECT.
        super->execute("LOCK TABLE norda_pcp.lote_entrada IN ACCESS EXCLUSIVE MODE");
        return super;
    }

    // The timeout decides how a wait ends: 300ms lets the server give up first, 60s leaves time
    // for the test to cancel.
    std::unique_ptr<db::Database> plantSession(const QString& lockTimeout) {
        auto d = login();
        TestDatabase::enableRole(*d);
        d->execute("SET lock_timeout = '" + lockTimeout + "'");
        return d;
    }

    void aReadWaitingOnALockEndsAtTheLockTimeout() {
        auto holder = holdLabelTable();
        auto d = plantSession("300ms");
        int waits = 0;
        d->onWait = [&](std::chrono::milliseconds) { ++waits; };
        try {
            scalar(*d, "SELECT count(*) FROM norda_pcp.lote_entrada");
            QFAIL("the read did not wait for the lock");
        } catch (const db::Cancelled&) {
            QFAIL("a lock timeout is not a cancel the program asked for");
        } catch (const db::Error& e) {
            // 55P03 is PostgreSQL's lock_not_available; a cancelled query would carry 57014.
            QCOMPARE(e.sqlState(), QString("55P03"));
        }
        QVERIFY(waits > 0); // the caller's thread ran while it waited
        d->onWait = nullptr;
        QCOMPARE(scalar(*d, "SELECT 1 FROM dual"), 1);
        // What the user reads for it.
        db::Query q(*d);
        q.setSql({"SELECT pkg_erro.mensagem_erro(:m) FROM dual"});
        q.param("m").setText("ERROR:  canceling statement due to lock timeout");
        q.open();
        QCOMPARE(q.field(0).asString(),
                 QString("Registro bloqueado por outra estação. Aguarde alguns instantes e tente "
                         "novamente."));
    }

    void aReadWaitingOnALockCanBeCancelledFromTheWait() {
        auto holder = holdLabelTable();
        auto d = plantSession("60s");
        // Called repeatedly during the wait with the time waited so far; calls before 200 ms do
        // nothing.
        d->onWait = [&](std::chrono::milliseconds waited) {
            if (waited >= std::chrono::milliseconds(200))
                QVERIFY(d->cancel());
        };
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(db::Cancelled,
                                 scalar(*d, "SELECT count(*) FROM norda_pcp.lote_entrada"));
        // Well under the 60 s lock timeout, so the read was ended by the cancel.
        QVERIFY(clock.elapsed() < 30000);
        d->onWait = nullptr;
        // Without this the next read would wait for the lock again.
        holder.reset(); // the lock goes with its session
        QVERIFY(scalar(*d, "SELECT count(*) FROM norda_pcp.lote_entrada") > 0);
    }

    void aStatementMayNotStartWhileAnotherWaits() {
        auto d = login();
        bool refused = false;
        d->onWait = [&](std::chrono::milliseconds) {
            // One refusal is enough. The error is caught inside the callback, so the outer
            // statement goes on and still returns its 7.
            if (refused)
                return;
            try {
                scalar(*d, "SELECT 1 FROM dual");
            } catch (const db::Error&) {
                refused = true;
            }
        };
        QCOMPARE(scalar(*d, "SELECT 7 FROM (SELECT pg_sleep(0.3)) s"), 7);
        QVERIFY(refused);
    }

    void lostConnectionIsItsOwnKindOfError() {
        auto d = login();
        const int pid = scalar(*d, "SELECT pg_backend_pid()");
        testDb->superExec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        // Passes only for ConnectionLost or a type derived from it; a plain db::Error would fail
        // the test.
        QVERIFY_THROWS_EXCEPTION(db::ConnectionLost, scalar(*d, "SELECT 1 FROM dual"));
    }
};

// Creates no GUI application, so these tests run without a display.
QTEST_GUILESS_MAIN(TestDatabaseConnection)
#include "tst_database.moc"
