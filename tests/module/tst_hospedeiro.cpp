// The built library under a host that knows nothing of C++ errors: it only
// calls the three exports through dlsym. Whatever fails inside is shown to
// the user in Portuguese and the call returns; nothing escapes into the host.

#include "tests/support/ModuleSession.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <dlfcn.h>

#include <cstdint>

using namespace testing;

namespace {

extern "C" {
using DBSyncFn = void (*)(std::intptr_t, std::intptr_t, std::intptr_t);
using ExFn = void (*)(std::intptr_t, unsigned char);
using LibExitFn = void (*)();
}

// The whole text of the question, as boxesOf() compares complete texts and not parts of them.
const QString ConexaoPerdida =
    QStringLiteral("A conexão com o banco de dados foi perdida...\n\nDeseja reconectar agora?");

// Counts a hidden form as alive too, so a call that failed halfway and left its window behind is
// noticed.
bool formAlive() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "F_BloqueioProducao")
            return true;
    return false;
}

} // namespace

// The order of the functions matters: those on the screen's own login come first, before a DBSync
// hands a working session to the module that stays loaded throughout.
class TestHospedeiro : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> t;
    void* module = nullptr;
    DBSyncFn dbSync = nullptr;
    ExFn ex = nullptr;

    // Writes a settings file and returns its path. The four values go in through a single arg()
    // call, so a percent sign inside one of them is not taken for a placeholder.
    QString siteFile(const QString& name, const QString& rolePassword,
                     QFileDevice::Permissions permissions) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[database]\nserver=host=%1 dbname=%2\nuser=%3\nrole=NORDA_USER\n"
                               "role_password=%4\n")
                    .arg(TestDatabase::state("CQ_PG_HOST"), t->name(),
                         TestDatabase::state("CQ_PG_USER"), rolePassword)
                    .toUtf8());
        f.close();
        // Set explicitly, since the umask limits only the mode a file is created with; this way
        // the group and other bits a case asks for do reach the file.
        f.setPermissions(permissions);
        return path;
    }

    // Runs one export call and returns the texts of the boxes it showed,
    // answering each as a user who declines every question would.
    QStringList boxesOf(const std::function<void()>& call) {
        QStringList texts;
        // The call blocks in the event loop of the box it shows, and the timer fires inside that
        // loop. It repeats every 20 ms, so several boxes in a row are each answered, and it ends
        // with this function.
        QTimer answer;
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                texts << box->text();
                // A box without a No button, such as a plain message, is dismissed with its first
                // button.
                QAbstractButton* no = box->button(QMessageBox::No);
                (no ? no : box->buttons().first())->click();
            } else if (w) {
                // Another kind of modal window is recorded by name and closed, so the test fails
                // on the comparison and does not hang.
                texts << "(window " + w->objectName() + ")";
                w->close();
            }
        });
        answer.start(20);
        call();
        return texts;
    }

    // The client object still holds its handle while the process behind it is gone. The second
    // argument makes the server wait up to 10 s for the process to end, so the caller does not
    // race with it.
    std::unique_ptr<db::Database> deadHostSession() {
        auto host = hostSession(*t, 1);
        const int pid = scalar(*host, "SELECT pg_backend_pid()");
        t->superExec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));
        return host;
    }

private slots:
    void initTestCase() {
        t = std::make_unique<TestDatabase>();
        // The module's own login reads these settings; the role password is wrong.
        qputenv("CQ_SITE_SETTINGS", siteFile("errada.ini", "SENHAERRADA",
                                             QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                        .toLocal8Bit());
        module = dlopen(CQ_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(module, dlerror());
        dbSync = reinterpret_cast<DBSyncFn>(dlsym(module, "DBSync"));
        ex = reinterpret_cast<ExFn>(dlsym(module, "Ex_F_BloqueioProducao"));
        QVERIFY(dbSync && ex);
    }

    void cleanupTestCase() {
        // If the load failed there is nothing to shut down; otherwise LibExit must run while the
        // code is still mapped, before dlclose.
        if (!module)
            return;
        reinterpret_cast<LibExitFn>(dlsym(module, "LibExit"))();
        dlclose(module);
    }

    // Before any DBSync the screen logs in by itself with the site settings.
    void ownLoginFailuresAreShownAndTheCallReturns_data() {
        QTest::addColumn<QString>("settings"); // file name; empty: the wrong role password
        // 0 means that the file is not written at all, only its path is set.
        QTest::addColumn<int>("permissions");
        QTest::addColumn<QString>("message"); // the box's text, or its end
        const int priv = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QTest::newRow("wrong role password")
            << QString() << priv << "Papel da aplicação ou senha inválidos.";
        // The mode becomes 0644: the owner's 0600 plus read for group and others.
        QTest::newRow("settings readable by others")
            << "aberto.ini" << int(priv | QFileDevice::ReadGroup | QFileDevice::ReadOther)
            << "contém senhas e não pode ser lido por outros usuários (use chmod 600).";
        // The mode becomes 0602, writable but not readable by others, so this row cannot pass
        // because of the read check.
        QTest::newRow("settings writable by others")
            << "gravavel.ini" << int(priv | QFileDevice::WriteOther)
            << "pode ser alterado por outros usuários (use chmod 600).";
        QTest::newRow("no settings file") << "ausente.ini" << 0 << "não foi encontrado.";
    }

    void ownLoginFailuresAreShownAndTheCallReturns() {
        QFETCH(QString, settings);
        QFETCH(int, permissions);
        QFETCH(QString, message);
        const QByteArray previous = qgetenv("CQ_SITE_SETTINGS");
        if (!settings.isEmpty()) {
            // These files hold the right role password, so a refusal comes from the file itself
            // and not from the login.
            const QString path = permissions
                                     ? siteFile(settings, TestDatabase::state("CQ_ROLE_PASSWORD"),
                                                QFileDevice::Permissions(permissions))
                                     : dir.filePath(settings);
            qputenv("CQ_SITE_SETTINGS", path.toLocal8Bit());
            // The row holds only the end of the text; for "ausente.ini" the full message is "O
            // arquivo de configuração", the path, then "não foi encontrado."
            message = "O arquivo de configuração " + path + " " + message;
        }
        const QStringList shown = boxesOf([&] { ex(0, 1); });
        // Restored before the comparisons, as a failing QCOMPARE leaves the function at once and
        // the next row would start with this row's settings.
        qputenv("CQ_SITE_SETTINGS", previous);
        QCOMPARE(shown, QStringList{message});
        QVERIFY(!formAlive());
    }

    // A login the role gate locked out is told so, and what to do about it.
    void lockedOutLoginIsToldWhy() {
        t->superExec("SELECT norda.desbloqueia_login('cq_qualidade')");
        // One call for each generated row, so ten failures are recorded, the number the message
        // quotes.
        t->superExec("SELECT norda_tentativa.registra('u:cq_qualidade', false) "
                     "FROM generate_series(1, 10)");
        const QByteArray previous = qgetenv("CQ_SITE_SETTINGS");
        // With the right password in the file, only the earlier failures can be the cause of the
        // refusal.
        qputenv("CQ_SITE_SETTINGS", siteFile("certa.ini", TestDatabase::state("CQ_ROLE_PASSWORD"),
                                             QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                        .toLocal8Bit());
        const QStringList shown = boxesOf([&] { ex(0, 1); });
        qputenv("CQ_SITE_SETTINGS", previous);
        // Released before the comparison, so that a failure here does not leave the login locked
        // for the tests that follow.
        t->superExec("SELECT norda.desbloqueia_login('cq_qualidade')");
        QCOMPARE(shown, QStringList{"Acesso bloqueado: o usuário cq_qualidade errou 10 vezes "
                                    "seguidas a senha do papel da aplicação. Peça ao "
                                    "administrador do sistema que libere o acesso."});
        QVERIFY(!formAlive());
    }

    void dbSyncWithoutAConnection() {
        QCOMPARE(boxesOf([&] { dbSync(0, 0, 0); }),
                 QStringList{"O sistema não entregou uma conexão com o banco de dados."});
    }

    void dbSyncWithAConnectionWhoseServerProcessEnded() {
        auto host = deadHostSession();
        // The user is offered to connect again, and declines.
        QCOMPARE(boxesOf([&] { dbSync(0, reinterpret_cast<std::intptr_t>(host->handle()), 0); }),
                 QStringList{ConexaoPerdida});
    }

    void screenAfterTheServerProcessEnded() {
        // Here the session is alive when DBSync receives it, so that call shows no box; it ends
        // only afterwards, and the screen is the first to find it gone.
        auto host = hostSession(*t, 1);
        publish(*host, {{"*BDE*LANGUAGE", "1"}});
        QCOMPARE(boxesOf([&] { dbSync(0, reinterpret_cast<std::intptr_t>(host->handle()), 0); }),
                 QStringList());
        const int pid = scalar(*host, "SELECT pg_backend_pid()");
        t->superExec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(pid));
        QCOMPARE(boxesOf([&] { ex(0, 1); }), QStringList{ConexaoPerdida});
        QVERIFY(!formAlive());
    }
};

QTEST_MAIN(TestHospedeiro)
#include "tst_hospedeiro.moc"
