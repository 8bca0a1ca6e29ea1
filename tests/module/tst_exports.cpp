/*
 * Loads the built module as a host program would, with dlopen and dlsym, and checks what it
 * exports, creates and cleans up. Qt Test runs the functions in the order they are declared, and
 * this order matters: one loads the module, the next ones call into it, and the last one shuts it
 * down and unloads it. The host's database session is opened first and passed in as a raw handle,
 * and a query on it after the unload shows that the module left it open.
 */
#include "tests/support/ModuleSession.h"

#include <QMessageBox>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <dlfcn.h>

#include <cstdint>

using namespace testing;

namespace {

using DBSyncFn = void (*)(std::intptr_t, std::intptr_t, std::intptr_t);
using ExFn = void (*)(std::intptr_t, unsigned char);
using LibExitFn = void (*)();

// Finds hidden windows too, as topLevelWidgets() lists them whether shown or not; null means that
// no such window exists.
QWidget* topLevel(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

const QStringList sharedDialogs{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                "F_PesquisaGlobal5Report", "F_Erro"};

} // namespace

class TestModuleExports : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> t;
    std::unique_ptr<db::Database> host;
    void* module = nullptr;

private slots:
    void initTestCase() {
        writeSiteSettings(dir);
        t = std::make_unique<TestDatabase>();
        host = hostSession(*t, 1);
    }

    void exportsExactlyThreeOperations() {
        QProcess nm;
        nm.start("nm", {"-D", "--defined-only", CQ_MODULE_PATH});
        QVERIFY(nm.waitForFinished());
        QStringList exported;
        for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            // A defined symbol comes out of nm as address, type and name, for example
            // "0000000000001a20 T LibExit"; T keeps the global functions and drops data and weak
            // symbols.
            if (parts.size() == 3 && parts[1] == "T")
                exported << QString::fromLatin1(parts[2]);
        }
        exported.sort();
        QCOMPARE(exported, (QStringList{"DBSync", "Ex_F_BloqueioProducao", "LibExit"}));
    }

    void loadingCreatesTheHiddenSharedDialogs() {
        // RTLD_NOW makes an unresolved symbol fail here and not at a later call.
        module = dlopen(CQ_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(module, dlerror());
        for (const QString& name : sharedDialogs) {
            QWidget* w = topLevel(name);
            QVERIFY2(w, qPrintable(name));
            QVERIFY(!w->isVisible());
        }
    }

    void dbSyncConsumesThePublishedParameters() {
        // Three of the four names carry the *BDE* prefix; these must be gone after DBSync, which
        // leaves one row in all, OUTRO.
        publish(*host, {{"*BDE*USER NAME", "cq_qualidade"},
                        {"*BDE*LANGUAGE", "2"},
                        {"*BDE*DEFAULT COMPANY", "1"},
                        {"OUTRO", "fica"}});
        auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(module, "DBSync"));
        dbSync(0, reinterpret_cast<std::intptr_t>(host->handle()), 0);
        QCOMPARE(scalar(*host, "SELECT count(*) FROM norda.norda_session WHERE name LIKE '*BDE*%'"),
                 0);
        QCOMPARE(scalar(*host, "SELECT count(*) FROM norda.norda_session"), 1);
    }

    void modalAndModelessForms() {
        auto ex = reinterpret_cast<ExFn>(dlsym(module, "Ex_F_BloqueioProducao"));
        QString title;
        // Registered before the call, because ex(0, 1) returns only once its window has closed.
        onNextModal([&](QWidget* w) {
            title = w->windowTitle();
            w->close();
        });
        ex(0, 1);
        QCOMPARE(title, QString("Controle de Qualidade"));
        QVERIFY(!topLevel("F_BloqueioProducao"));

        ex(0, 0);
        // QPointer turns null when the form is destroyed; QTRY_VERIFY keeps the event loop
        // running, so a deferred deletion can happen.
        QPointer<QWidget> form = topLevel("F_BloqueioProducao");
        QVERIFY(form && form->isVisible());
        form->close();
        QTRY_VERIFY(form.isNull());
    }

    void libExitReleasesTheSharedObjectsAndKeepsTheHostSession() {
        reinterpret_cast<LibExitFn>(dlsym(module, "LibExit"))();
        for (const QString& name : sharedDialogs)
            QVERIFY2(!topLevel(name), qPrintable(name));

        // Called after it, each operation tells the user so, in Portuguese.
        QStringList textos;
        // Each onNextModal serves one window, so this runs before each call; a window that is no
        // message box leaves its object name in the list and fails the comparison.
        const auto anota = [&] {
            onNextModal([&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                textos << (box ? box->text() : w->objectName());
                w->close();
            });
        };
        anota();
        reinterpret_cast<ExFn>(dlsym(module, "Ex_F_BloqueioProducao"))(0, 1);
        anota();
        reinterpret_cast<DBSyncFn>(dlsym(module, "DBSync"))(
            0, reinterpret_cast<std::intptr_t>(host->handle()), 0);
        const QString encerrado("O módulo de Controle de Qualidade já foi encerrado: a conexão com "
                                "o banco de dados não está mais disponível.");
        QCOMPARE(textos, QStringList({encerrado, encerrado}));

        QCOMPARE(dlclose(module), 0);
        module = nullptr;
        QCOMPARE(scalar(*host, "SELECT 1 FROM dual"), 1);
    }
};

QTEST_MAIN(TestModuleExports)
#include "tst_exports.moc"
