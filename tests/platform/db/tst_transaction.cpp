/*
 * Runs db::Database, db::Query and db::Transaction against a live test server and checks how
 * transactions end and which exception type reports a failure. One TestDatabase serves the whole
 * run, while each test opens its own sessions through login(). Rows committed by one test stay for
 * the later ones, so the tests that write to NORDA.CLAUSULA_IN use different keys. A guard that
 * goes out of scope without commit() must undo its writes, and several checks rest on that.
 */
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

int scalar(db::Database& database, const QString& sql) {
    db::Query q(database);
    q.setSqlText(sql);
    q.open();
    return q.field(0).asInteger();
}

// The value is bound as text and the server converts it, so a value such as "not a number" fails
// when the statement runs, which is how the tests break a transaction.
void insertKey(db::Database& database, int key, const QString& value) {
    db::Query q(database);
    q.setSql({"INSERT INTO NORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :DADOS)"});
    q.param("CHAVE").setInteger(key);
    q.param("DADOS").setText(value);
    q.execSql();
}

int keyRows(db::Database& database, int key) {
    return scalar(
        database,
        QStringLiteral("SELECT count(*) FROM NORDA.CLAUSULA_IN WHERE CHAVE = %1").arg(key));
}

// The SQLSTATE and C++ type an action fails with.
template <class Expected> bool failsAs(const std::function<void()>& action, QString* state) {
    // A different exception still leaves its text in state and gives false; when nothing is
    // thrown, state keeps what it had.
    try {
        action();
    } catch (const Expected& e) {
        *state = e.sqlState();
        return true;
    } catch (const std::exception& e) {
        *state = QString::fromUtf8(e.what());
    }
    return false;
}

} // namespace

class TestTransaction : public QObject {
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

    void committedWritesStayAndAnEscapingErrorRollsBack() {
        auto d = login();
        {
            db::Transaction tx(*d);
            QVERIFY(d->inTransaction() && !tx.nested());
            insertKey(*d, 1, "10");
            tx.commit();
        }
        QVERIFY(!d->inTransaction());
        // The error has nothing to do with the database, so the rollback must come from the
        // guard's destructor during unwinding. Key 1 then still has one row, the committed 10.
        try {
            db::Transaction tx(*d);
            insertKey(*d, 1, "11");
            throw std::runtime_error("the caller gave up");
        } catch (const std::runtime_error&) {
        }
        QVERIFY(!d->inTransaction());
        QCOMPARE(keyRows(*d, 1), 1);
    }

    // The server answers COMMIT of a failed transaction with a silent rollback:
    // the guard reports it instead of letting it pass as a success.
    void commitAfterAFailedStatementIsRefused() {
        auto d = login();
        db::Transaction tx(*d);
        insertKey(*d, 2, "20");
        // The refused value leaves the server transaction aborted, although the client has caught
        // the exception.
        QVERIFY_THROWS_EXCEPTION(db::Error, insertKey(*d, 2, "not a number"));
        QVERIFY(d->transactionFailed());
        QString state;
        // Even a valid insert is now turned down with 25P02, PostgreSQL's code for a transaction
        // in the failed state.
        QVERIFY(failsAs<db::TransactionAborted>([&] { insertKey(*d, 2, "21"); }, &state));
        QCOMPARE(state, QString("25P02"));
        // The refused commit also ends the transaction, so the count below can run again and finds
        // neither the 20 nor the 21.
        QVERIFY_THROWS_EXCEPTION(db::TransactionAborted, tx.commit());
        QVERIFY(!d->inTransaction());
        QCOMPARE(keyRows(*d, 2), 0);
    }

    // Inside an open transaction a guard is a savepoint: its rollback keeps the
    // outer writes and repairs a failed statement.
    void nestedGuardIsASavepoint() {
        auto d = login();
        db::Transaction outer(*d);
        insertKey(*d, 3, "30");
        {
            db::Transaction inner(*d);
            QVERIFY(inner.nested());
            insertKey(*d, 3, "31");
            // The inner guard ends uncommitted after this failure, which returns to the savepoint:
            // 31 is lost, 30 is kept and the outer transaction can go on.
            QVERIFY_THROWS_EXCEPTION(db::Error, insertKey(*d, 3, "x"));
        }
        QVERIFY(!d->transactionFailed());
        {
            db::Transaction inner(*d);
            insertKey(*d, 3, "32");
            inner.commit();
        }
        outer.commit();
        // The values are ordered, so the text is fixed: 30 from the outer guard and 32 from the
        // second inner one.
        db::Query q(*d);
        q.setSqlText("SELECT string_agg(CAST(numero AS text), ',' ORDER BY numero) v "
                     "FROM NORDA.CLAUSULA_IN WHERE CHAVE = 3");
        q.open();
        QCOMPARE(q.field("v").asString(), QString("30,32"));
    }

    void errorsAreTypedBySqlState_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("state");
        // RAISE fills the lone % with its argument 1, while arg() replaces %1 with the SQLSTATE,
        // so raise.arg("40P01") provokes a deadlock code without a real deadlock.
        const QString raise =
            "DO $$ BEGIN RAISE EXCEPTION 'falha %' , 1 USING ERRCODE = '%1'; END $$";
        QTest::newRow("unique") << "INSERT INTO u VALUES (1)"
                                << "integrity"
                                << "23505";
        QTest::newRow("check") << "INSERT INTO u VALUES (-1)"
                               << "integrity"
                               << "23514";
        QTest::newRow("not null") << "INSERT INTO NORDA.CLAUSULA_IN (CHAVE) VALUES (NULL)"
                                  << "integrity"
                                  << "23502";
        QTest::newRow("serialization") << raise.arg("40001") << "serialization"
                                       << "40001";
        QTest::newRow("deadlock") << raise.arg("40P01") << "deadlock"
                                  << "40P01";
        QTest::newRow("lock") << raise.arg("55P03") << "lock"
                              << "55P03";
        QTest::newRow("connection class") << raise.arg("08006") << "connection"
                                          << "08006";
        QTest::newRow("session ended by an administrator") << raise.arg("57P01") << "connection"
                                                           << "57P01";
        QTest::newRow("other") << "SELECT no_such_column FROM dual"
                               << "plain"
                               << "42703";
    }

    void errorsAreTypedBySqlState() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QFETCH(QString, state);
        auto d = login();
        // The table is temporary and so private to this session, which lets each data row create
        // it again. It holds 1, so inserting 1 breaks the key and -1 breaks the check.
        d->execute("CREATE TEMP TABLE u (x integer PRIMARY KEY CHECK (x > 0))");
        d->execute("INSERT INTO u VALUES (1)");
        try {
            d->execute(sql);
            QFAIL("the server accepted the statement");
        } catch (const db::Error& e) {
            QCOMPARE(e.sqlState(), state);
            const QHash<QString, bool> kinds{
                {"integrity", dynamic_cast<const db::IntegrityViolation*>(&e) != nullptr},
                {"serialization", dynamic_cast<const db::SerializationFailure*>(&e) != nullptr},
                {"deadlock", dynamic_cast<const db::Deadlock*>(&e) != nullptr},
                {"lock", dynamic_cast<const db::LockNotAvailable*>(&e) != nullptr},
                {"connection", dynamic_cast<const db::ConnectionLost*>(&e) != nullptr},
            };
            // No other kind may match, except that a deadlock may also be a SerializationFailure;
            // "plain" therefore means that none of the five types fits.
            for (auto k = kinds.begin(); k != kinds.end(); ++k)
                if (k.key() != expected && !(expected == "deadlock" && k.key() == "serialization"))
                    QVERIFY2(!k.value(), qPrintable(k.key()));
            if (expected != "plain")
                QVERIFY2(kinds.value(expected), qPrintable(expected));
            // The whole report is kept, and its primary line apart.
            QVERIFY(e.message().startsWith("ERROR:"));
            QVERIFY(!e.primary().isEmpty() && !e.primary().startsWith("ERROR"));
            QVERIFY(e.message().contains(e.primary()));
        }
    }

    // A row locked by another session, asked for without waiting.
    void lockNotGrantedIsItsOwnKind() {
        auto a = login();
        auto b = login();
        // The guard keeps the lock of session a until the test ends. SHARE conflicts with
        // EXCLUSIVE, and NOWAIT makes the server answer at once instead of queueing b.
        db::Transaction tx(*a);
        a->execute("LOCK TABLE NORDA.CLAUSULA_IN IN EXCLUSIVE MODE");
        QString state;
        QVERIFY(failsAs<db::LockNotAvailable>(
            [&] {
                db::Transaction other(*b);
                b->execute("LOCK TABLE NORDA.CLAUSULA_IN IN SHARE MODE NOWAIT");
            },
            &state));
        QCOMPARE(state, QString("55P03"));
    }

    // Killed from another session: the next statement reports the loss, and
    // the same handle connects again and runs the after-connect steps.
    void lostConnectionAndReconnect() {
        auto d = login();
        int afterConnects = 0;
        // Set after login() has already connected, so the count of 1 below comes from reconnect()
        // alone.
        d->afterConnect = [&](db::Database& self) {
            ++afterConnects;
            self.execute("CALL NORDA.SET_NLS_PARAMETERS()");
        };
        const db::Handle handle = d->handle();
        const int pid = scalar(*d, "SELECT pg_backend_pid()");
        // The second argument makes the server wait up to 10000 ms for the session to end; without
        // it the next statement could still reach a living session.
        testDb->superExec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));
        QString state;
        QVERIFY(failsAs<db::ConnectionLost>([&] { scalar(*d, "SELECT 1 FROM dual"); }, &state));
        d->reconnect();
        QCOMPARE(d->handle(), handle);
        QCOMPARE(afterConnects, 1);
        QVERIFY(scalar(*d, "SELECT pg_backend_pid()") != pid);
    }
};

QTEST_GUILESS_MAIN(TestTransaction)
#include "tst_transaction.moc"
