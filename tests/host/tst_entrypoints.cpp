/*
 * Exercises the module's entry points as a host program would: startup, the takeover of the host's
 * database session, the production block form with its clock check, the error handler and the
 * shutdown. One startup serves the whole class, so the tests share the module's global forms, its
 * data module and its single connection. Parameters travel in two steps: publish writes them
 * through the host's session, then dbSync reads them and adopts that session's handle. The
 * shutdown test has to stay the last slot, because it destroys the objects that the others use.
 */
#include "common/C_PesquisaGlobal.h"
#include "common/C_PesquisaGlobal2.h"
#include "common/C_PesquisaGlobal5.h"
#include "common/C_PesquisaGlobal5Report.h"
#include "common/Rotinas.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "host/U_Erro.h"
#include "module/ModuleEntry.h"
#include "platform/ui/Translator.h"
#include "quality/U_BloqueioProducao.h"
#include "tests/support/ModuleSession.h"

#include "platform/db/DbError.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

using namespace testing;

class TestEntryPoints : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TestDatabase> t;
    // Declared after the database object, so it is destroyed first: members go in reverse order,
    // and the session ends while the object it was opened from still exists.
    std::unique_ptr<db::Database> host;

    int language() { return DataModule_Library->siLangDispatcher_Main->activeLanguage(); }

private slots:
    // Stands among the slots but is not run as a test: Qt Test calls only private slots that
    // return void and take no arguments.
    QString translationFile() const {
        return QCoreApplication::applicationDirPath() + "/traducaodevexpress.ini";
    }

    // Runs once, before the first test. The translation file has to exist before startup, which is
    // when the data module loads it; afterwards it can be removed.
    void initTestCase() {
        writeSiteSettings(dir);
        t = std::make_unique<TestDatabase>();
        host = hostSession(*t);
        // One language entry only: the data module selects it (entry 1 or the last).
        QFile ini(translationFile());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[English]\nSortAscending=Sort ascending\n");
        // QFile buffers its writes, so the file is closed here for startup to find the text on
        // disk.
        ini.close();
        modulo::startup();
        QFile::remove(translationFile());
    }

    // Runs after each test, failed ones included. The clocks must be put back because one test
    // installs a lambda that refers to a local counter, which is gone once that test has returned.
    void cleanup() {
        modulo::relogioServidor = [] { return DataHoraServidor(); };
        modulo::relogioLocal = [] { return db::toDays(QDateTime::currentDateTime()); };
        host->execute("DELETE FROM norda.norda_session");
    }

    // Comes before the dbSync tests on purpose of order: they replace the parameter list and can
    // change the language, while this one checks the values that startup itself set.
    void startupCreatesTheSharedObjectsHiddenWithAClosedConnection() {
        QVERIFY(F_PesquisaGlobal && F_PesquisaGlobal2 && F_PesquisaGlobal5 &&
                F_PesquisaGlobal5Report && F_Erro && DataModule_Library);
        for (QWidget* w : QList<QWidget*>{F_PesquisaGlobal, F_PesquisaGlobal2, F_PesquisaGlobal5,
                                          F_PesquisaGlobal5Report, F_Erro})
            QVERIFY(!w->isVisible());
        QCOMPARE(DataModule_Library->Database1->databaseName(), QString("Data_Base"));
        QVERIFY(DataModule_Library->Database1->paramValue("SQLPASSTHRU MODE") ==
                "SHARED AUTOCOMMIT");
        QCOMPARE(language(), 1);
        QVERIFY(DataModule_Library->cxLocalizer->isActive());
        // The file written in initTestCase has a single section, so the first entry and the last
        // are the same one, index 0.
        QCOMPARE(DataModule_Library->cxLocalizer->entryIndex(), 0);
        QCOMPARE(DataModule_Library->cxLocalizer->text("SortAscending"), QString("Sort ascending"));
    }

    // Anything that is not a whole number gives language 1: "2.5" is not cut to 2. A whole number
    // is taken without a range check, so 7 stays 7.
    void dbSyncTakesThePublishedParametersAndLanguage_data() {
        QTest::addColumn<QString>("value"); // null: LANGUAGE not published
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << QString() << 1;
        // QString("") is empty but not null, so this row does publish LANGUAGE, with an empty
        // value, unlike the row above.
        QTest::newRow("empty") << QString("") << 1;
        QTest::newRow("not a number") << QString("pt") << 1;
        QTest::newRow("fraction") << QString("2.5") << 1;
        QTest::newRow("spanish") << QString("2") << 2;
        QTest::newRow("english") << QString("3") << 3;
        QTest::newRow("out of range kept") << QString("7") << 7;
    }

    void dbSyncTakesThePublishedParametersAndLanguage() {
        QFETCH(QString, value);
        QFETCH(int, expected);
        // The table holds the names with a *BDE* prefix, which the module's parameter list no
        // longer has. DEFAULT COMPANY is 2 here while the host works in company 1, so the last
        // check shows that an adopted session keeps its own company.
        QList<QPair<QString, QString>> rows{{"*BDE*USER NAME", "cq_qualidade"},
                                            {"*BDE*DEFAULT COMPANY", "2"}};
        if (!value.isNull())
            rows << qMakePair(QString("*BDE*LANGUAGE"), value);
        publish(*host, rows);
        modulo::dbSync(host->handle());

        db::Database& d = Data_Base();
        QVERIFY(d.adopted());
        QCOMPARE(d.handle(), host->handle());
        QCOMPARE(d.paramValue("DEFAULT COMPANY"), QString("2"));
        QVERIFY(!d.hasParam("SQLPASSTHRU MODE")); // replaced, not merged
        QCOMPARE(language(), expected);
        // dbSync consumes what it reads: its rows are gone after one call, and a host that wants
        // to pass parameters again has to publish them again.
        QCOMPARE(scalar(*host, "SELECT count(*) FROM norda.norda_session"), 0);
        // The module works on the host's session: same company.
        QCOMPARE(EmpresaAtual().toInt(), 1);
    }

    // The first call empties the table, so the second one finds no rows. The parameters then
    // become an empty list and the language falls from 2 back to 1, rather than keeping the
    // earlier values.
    void secondDbSyncAfterOnePublicationFindsNothing() {
        publish(*host, {{"*BDE*LANGUAGE", "2"}, {"*BDE*X", "y"}});
        modulo::dbSync(host->handle());
        QCOMPARE(language(), 2);
        modulo::dbSync(host->handle());
        QVERIFY(Data_Base().params().isEmpty());
        QCOMPARE(language(), 1);
        // Just the settings are reset; the connection on the host's handle stays up.
        QVERIFY(Data_Base().connected());
    }

    // Without DBSync the module logs in by itself, enables the role with the
    // site's password and sets the company from DEFAULT COMPANY.
    void ownLoginTakesTheDefaultCompany_data() {
        QTest::addColumn<QString>("value"); // null: not in the list
        QTest::addColumn<int>("expected");
        QTest::newRow("missing") << QString() << 1;
        QTest::newRow("not a number") << QString("doze") << 1;
        QTest::newRow("three") << QString("3") << 3;
    }

    void ownLoginTakesTheDefaultCompany() {
        QFETCH(QString, value);
        QFETCH(int, expected);
        db::Database& d = Data_Base();
        // Earlier tests can leave the host's handle adopted. It has to go first, since the
        // parameters set below take effect in a login of the module's own.
        d.close();
        QStringList params = t->loginParams();
        if (!value.isNull())
            params << "DEFAULT COMPANY=" + value;
        d.setParams(params);
        QCOMPARE(EmpresaAtual().toInt(), expected); // the first statement logs in
        QVERIFY(!d.adopted());
        // The company is set at login, so the next row needs a closed connection for its own
        // parameters to count.
        d.close();
    }

    // The server refuses a company the user may not work with (12 does not
    // exist, 2 is not the plant user's); the login stops there.
    void ownLoginRefusesACompanyWithoutRights_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("twelve") << QString("12");
        QTest::newRow("another company's") << QString("2");
    }

    void ownLoginRefusesACompanyWithoutRights() {
        QFETCH(QString, value);
        db::Database& d = Data_Base();
        d.close();
        d.setParams(t->loginParams() << "DEFAULT COMPANY=" + value);
        try {
            // The result is not used: the call is a statement that forces the login, and the
            // refusal comes from there.
            EmpresaAtual();
            QFAIL("the company was accepted");
        } catch (const db::Error& e) {
            // The message must name the company, which also proves that the value from the
            // parameter list reached the check.
            QVERIFY2(e.message().contains("não tem permissão para a empresa " + value),
                     qPrintable(e.message()));
        }
        d.close();
    }

    // Points the module to a second settings file for one login. The refusal must name the role or
    // its password, so that it cannot be confused with a failed user login.
    void ownLoginRefusesAWrongRolePassword() {
        QTemporaryDir other;
        const QString path = other.filePath("site.ini");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Narrowed to the owner before the password is written, so the file does not hold it with
        // wider rights even for a moment.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write("[database]\nrole=NORDA_USER\nrole_password=WRONG\n");
        f.close();
        // The environment belongs to the whole process, so the previous value is kept and put back
        // for later logins.
        const QByteArray previous = qgetenv("CQ_SITE_SETTINGS");
        qputenv("CQ_SITE_SETTINGS", path.toLocal8Bit());
        db::Database& d = Data_Base();
        d.close();
        d.setParams(t->loginParams());
        try {
            EmpresaAtual();
            QFAIL("logged in with a wrong role password");
        } catch (const db::Error& e) {
            QVERIFY2(e.message().contains("Papel da aplicação ou senha inválidos."),
                     qPrintable(e.message()));
        }
        qputenv("CQ_SITE_SETTINGS", previous);
        d.close();
    }

    // The limit is three hours in either direction and includes the limit itself: 10800 seconds
    // still agree, 10801 do not.
    void clockCheckBoundaries_data() {
        QTest::addColumn<double>("offsetSeconds"); // local minus server
        QTest::addColumn<bool>("agree");
        QTest::newRow("same") << 0.0 << true;
        QTest::newRow("three hours behind") << -10800.0 << true;
        QTest::newRow("three hours ahead") << 10800.0 << true;
        QTest::newRow("one second more behind") << -10801.0 << false;
        QTest::newRow("one second more ahead") << 10801.0 << false;
    }

    void clockCheckBoundaries() {
        QFETCH(double, offsetSeconds);
        QFETCH(bool, agree);
        // Times are compared as days in a double: three hours are 0.125 and one second is about
        // 0.0000116, so the check has to keep the boundary exact in spite of rounding. Starting
        // from noon keeps the shifted times, about 09:00 to 15:00, on the same date.
        const double server = db::toDays(QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0)));
        const double local = db::toDays(
            QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0)).addSecs(qint64(offsetSeconds)));
        QCOMPARE(modulo::relogiosConferem(server, local), agree);
    }

    void modalFormOpensWhenClocksAgreeAndIsDestroyedAfterwards() {
        const double server = db::toDays(QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0)));
        modulo::relogioServidor = [=] { return server; };
        modulo::relogioLocal = [=] { return server + 0.125; }; // exactly three hours
        // Turns null by itself when the form is deleted, which is how the test sees the
        // destruction.
        QPointer<QWidget> shown;
        bool wasTheForm = false;
        // Registered before the call, because exBloqueioProducao(true) does not return until the
        // form has been closed.
        onNextModal([&](QWidget* w) {
            shown = w;
            wasTheForm = w == F_BloqueioProducao && w->windowTitle() == "Controle de Qualidade";
            w->close();
        });
        modulo::exBloqueioProducao(true);
        QVERIFY(wasTheForm);
        QVERIFY(shown.isNull());                // destroyed after the modal run
        // Compares the pointer's value only. The form is gone by now, so the pointer must not be
        // dereferenced.
        QVERIFY(F_BloqueioProducao != nullptr); // the reference keeps its old value
    }

    void modalFormIsNotShownWhenClocksDisagree() {
        const double server = db::toDays(QDateTime(QDate(2026, 12, 15), QTime(12, 0, 0)));
        modulo::relogioServidor = [=] { return server; };
        // Three hours and one second behind the server, in days: 0.125 plus 1/86400.
        modulo::relogioLocal = [=] { return server - 0.125 - 1.0 / 86400; };
        QString warning;
        bool formSeen = false;
        onNextModal([&](QWidget* w) {
            // Both kinds of window are handled, so a form shown against the rule is closed and
            // fails the test instead of holding it in a modal loop.
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                warning = box->text();
                box->button(QMessageBox::Ok)->click();
            } else {
                formSeen = true;
                w->close();
            }
        });
        modulo::exBloqueioProducao(true);
        QCOMPARE(warning, QString("Data/hora do servidor é muito diferente do computador local."));
        QVERIFY(!formSeen);
        // The list of top-level widgets includes hidden ones, so this also finds a form that was
        // created but not shown, which formSeen would miss.
        const auto forms = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(forms.begin(), forms.end(),
                             [](QWidget* w) { return w->objectName() == "F_BloqueioProducao"; }));
    }

    void modelessFormSkipsTheCheckButReadsTheServerClock() {
        int serverReads = 0;
        modulo::relogioServidor = [&] {
            ++serverReads;
            return 0.0;
        };
        // The clocks are 100000 days apart, far beyond the limit, and both forms must open all the
        // same.
        modulo::relogioLocal = [] { return 100000.0; };
        modulo::exBloqueioProducao(false);
        // Taken between the two calls, since the second one points the global reference at the new
        // form.
        QPointer<TF_BloqueioProducao> first = F_BloqueioProducao;
        modulo::exBloqueioProducao(false);
        QPointer<TF_BloqueioProducao> second = F_BloqueioProducao;
        QCOMPARE(serverReads, 2);
        QVERIFY(first && second && first != second);
        QVERIFY(first->isVisible() && second->isVisible());
        QCOMPARE(first->windowTitle(), QString("Controle de Qualidade"));
        first->close();
        second->close();
        // The deletion may come only through the event loop after close() returns, so the macro
        // keeps processing events until both pointers are null.
        QTRY_VERIFY(first.isNull() && second.isNull());
    }

    // The clock's error leaves the entry point as an exception for the caller, and no form may
    // remain, not even a hidden one.
    void serverClockFailureReturnsTheErrorAndShowsNothing() {
        modulo::relogioServidor = []() -> double { throw db::Error("relógio indisponível"); };
        QVERIFY_THROWS_EXCEPTION(db::Error, modulo::exBloqueioProducao(true));
        const auto forms = QApplication::topLevelWidgets();
        QVERIFY(std::none_of(forms.begin(), forms.end(),
                             [](QWidget* w) { return w->objectName() == "F_BloqueioProducao"; }));
    }

    void escapingErrorsReachTheHandlerAndAbortIsDropped() {
        QStringList seen;
        ModuleApplication::instance()->setExceptionHandler(
            [&](const std::exception& e) { seen << QString::fromUtf8(e.what()); });
        guarded([] { throw db::Error("falhou"); });
        guarded([] { throw Abort(); });
        // Takes the place of the first handler, so "segunda" cannot get into `seen`. That list
        // ends with "falhou" alone, because Abort does not reach a handler.
        ModuleApplication::instance()->setExceptionHandler(
            [](const std::exception&) { throw std::runtime_error("handler broke"); });
        // A handler that fails itself must not hide the error: the standard
        // box shows it, and nothing escapes.
        QString boxed;
        onNextModal([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w))
                boxed = box->text();
            w->close();
        });
        guarded([] { throw db::Error("segunda"); });
        QCOMPARE(seen, QStringList{"falhou"});
        QCOMPARE(boxed, QString("segunda"));
    }

    // Runs last: the objects go in creation order, each reference cleared first.
    void zzLibExitDestroysInCreationOrder() {
        // Qt Test runs the slots in the order of their declaration, so the position makes this one
        // last, not the name.
        QStringList order;
        // QObject emits destroyed from its destructor, and `cleared` is evaluated at that moment.
        // A reference still set then adds a suffix to the name, so the one list comparison checks
        // both the order and the clearing.
        auto watch = [&](QObject* o, const QString& name, std::function<bool()> cleared) {
            connect(o, &QObject::destroyed, this, [&order, name, cleared] {
                order << (cleared() ? name : name + " (reference still set)");
            });
        };
        watch(F_PesquisaGlobal, "F_PesquisaGlobal", [] { return !F_PesquisaGlobal; });
        watch(F_PesquisaGlobal2, "F_PesquisaGlobal2", [] { return !F_PesquisaGlobal2; });
        watch(F_PesquisaGlobal5, "F_PesquisaGlobal5", [] { return !F_PesquisaGlobal5; });
        watch(F_PesquisaGlobal5Report, "F_PesquisaGlobal5Report",
              [] { return !F_PesquisaGlobal5Report; });
        watch(F_Erro, "F_Erro", [] { return !F_Erro; });
        watch(DataModule_Library, "DataModule_Library", [] { return !DataModule_Library; });
        modulo::libExit();
        QCOMPARE(order, (QStringList{"F_PesquisaGlobal", "F_PesquisaGlobal2", "F_PesquisaGlobal5",
                                     "F_PesquisaGlobal5Report", "F_Erro", "DataModule_Library"}));
        // The host's session outlives the module's connection.
        QCOMPARE(scalar(*host, "SELECT 1 FROM dual"), 1);
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because the class with Q_OBJECT lives in a .cpp file.
QTEST_MAIN(TestEntryPoints)
#include "tst_entrypoints.moc"
