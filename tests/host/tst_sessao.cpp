// The module's session limits: a screen held up by another station's lock
// ends with a message instead of freezing the host.

#include "common/NumEdit.h"
#include "host/C_Form5.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "host/U_Erro.h"
#include "module/ModuleEntry.h"
#include "quality/U_BloqueioProducao.h"
#include "tests/support/ModuleSession.h"
#include "tests/support/janela_apoio.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QtTest>

using namespace testing;

// Runs against a test database and checks the session limits in two ways: by reading them back
// from the server, and by making a real search wait on a lock. Each test first rewrites the site
// settings file, then has the module pick it up, either through dbSync on the host's connection or
// through the module's own login. The module is started once for the whole run, so the order in
// each test matters: settings first, then sync or login, then the check.
class TestSessao : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Declared before host, so it is destroyed after the session that is connected to it.
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<db::Database> host;

    // Opening for write truncates the file, so limits from an earlier call don't carry over; an
    // empty string leaves both keys out and the defaults apply.
    void siteSettings(const QString& limits) {
        const QString path = dir.filePath("site.ini");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // Narrowed to the owner before the role password is written.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(QStringLiteral("[database]\nuser=%1\nrole=NORDA_USER\nrole_password=%2\n%3")
                    .arg(TestDatabase::state("CQ_PG_USER"), TestDatabase::state("CQ_ROLE_PASSWORD"),
                         limits)
                    .toUtf8());
        f.close();
        qputenv("CQ_SITE_SETTINGS", path.toLocal8Bit());
    }

    // The server answers in its own units, not as the file has them: 60 seconds reads back as
    // "1min".
    static QString setting(db::Database& d, const QString& name) {
        db::Query q(d);
        q.setSql({"SELECT current_setting(:n) FROM dual"});
        q.param("n").setText(name);
        q.open();
        return q.field(0).asString();
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        t = std::make_unique<TestDatabase>();
        host = hostSession(*t, 1);
        modulo::startup();
    }

    void cleanupTestCase() { modulo::shutdown(); }

    void dbSyncSetsTheLimitsOnTheHostsSession_data() {
        QTest::addColumn<QString>("limits");
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("statement");
        QTest::newRow("defaults") << QString() << "10s"
                                  << "5min";
        QTest::newRow("from the site settings") << "lock_timeout=2\nstatement_timeout=60\n"
                                                << "2s"
                                                << "1min";
        // Zero turns a timeout off in PostgreSQL, and reads back without a unit.
        QTest::newRow("no limits") << "lock_timeout=0\nstatement_timeout=0\n"
                                   << "0"
                                   << "0";
    }

    void dbSyncSetsTheLimitsOnTheHostsSession() {
        QFETCH(QString, limits);
        QFETCH(QString, lock);
        QFETCH(QString, statement);
        siteSettings(limits);
        modulo::dbSync(host->handle());
        QCOMPARE(setting(*host, "lock_timeout"), lock);
        QCOMPARE(setting(*host, "statement_timeout"), statement);
    }

    void ownLoginSetsTheLimits() {
        siteSettings("lock_timeout=3\n");
        db::Database& d = Data_Base();
        // Closed first so that the next query runs on a new login made under the file just
        // written.
        d.close();
        d.setParams(t->loginParams());
        QCOMPARE(setting(d, "lock_timeout"), QString("3s"));
        // The file names only lock_timeout, so the other limit must keep its default.
        QCOMPARE(setting(d, "statement_timeout"), QString("5min"));
        d.close();
    }

    // The labels search waits on a lock another station holds on the label
    // table; after the lock limit the error dialog says so, and the form is
    // still there to search again.
    void aSearchWaitingOnALockEndsWithAMessage() {
        siteSettings("lock_timeout=1\n");
        modulo::dbSync(host->handle());
        FormPtr<TF_BloqueioProducao> form = TF_Single_Form5::create<TF_BloqueioProducao>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        digitarESair(filho<QLineEdit>(*form, "edtEmpresa"), "1");
        digitarESair(filho<QLineEdit>(*form, "edtAlmoxarifado"), "101");

        db::Database other;
        other.setParams(t->loginParams(TestDatabase::state("CQ_PG_SUPERUSER")));
        other.open();
        // The lock lasts only as long as its transaction, so it stays until the ROLLBACK below.
        other.execute("BEGIN");
        // This mode conflicts even with a plain SELECT, so the search has to wait.
        other.execute("LOCK TABLE norda_pcp.lote_entrada IN ACCESS EXCLUSIVE MODE");

        QString shown;
        // Set up before the click, which doesn't return while the dialog is open. Another window's
        // name is kept in parentheses, so the comparison fails and shows which one came up.
        onNextModal([&](QWidget* w) {
            shown = w == F_Erro ? F_Erro->Memo1->toPlainText() : "(" + w->objectName() + ")";
            w->close();
        });
        QElapsedTimer clock;
        clock.start();
        filho<QAbstractButton>(*form, "B_Localizar")->click();
        QCOMPARE(shown, QString("Registro bloqueado por outra estação. Aguarde alguns instantes e "
                                "tente novamente."));
        // Well below the default statement limit of five minutes, so that limit can't be what
        // ended the wait.
        QVERIFY(clock.elapsed() < 60000);

        other.execute("ROLLBACK");
        // The same form searches again, showing that the failed search left it and its connection
        // usable.
        filho<QAbstractButton>(*form, "B_Localizar")->click();
        QVERIFY(filho<db::Query>(*form, "Q_LoteEntrada")->recordCount() > 0);
    }
};

QTEST_MAIN(TestSessao)
#include "tst_sessao.moc"
