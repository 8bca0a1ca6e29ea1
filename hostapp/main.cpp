// The demo host: plays the ERP's part around the module. It logs in with the
// site settings, sets the company, publishes the connection parameters for the
// module, loads the library and calls its three operations.

#include "hostapp/Startup.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SiteSettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <cstdint>
#include <memory>

namespace {

using DBSyncFn = void (*)(std::intptr_t, std::intptr_t, std::intptr_t);
using ExFn = void (*)(std::intptr_t, unsigned char);
using LibExitFn = void (*)();

QTextStream out(stdout);

// Owns the handle from dlopen and unloads the library at the end of the scope. Function pointers
// obtained from symbol are valid only while this object lives.
struct Library {
    void* handle = nullptr;
    ~Library() {
        if (handle)
            dlclose(handle);
    }
    // The cast takes the signature the caller names, and nothing checks it against the library, so
    // the aliases above must match the exported functions. A missing export throws instead of
    // leaving a null pointer to be called.
    template <class Fn> Fn symbol(const char* name) {
        auto fn = reinterpret_cast<Fn>(dlsym(handle, name));
        if (!fn)
            throw std::runtime_error(std::string("export not found: ") + name);
        return fn;
    }
};

// Beside the program or one folder up in a build tree; where the package puts
// it, relative to the installed program.
QString defaultModulePath() {
    // applicationDirPath needs the application object, so this may only be called after
    // QApplication is made.
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath("libcontrole_qualidade.so"), here.filePath("../libcontrole_qualidade.so"),
          here.filePath(QStringLiteral(CQ_MODULE_DIR_FROM_BIN "/libcontrole_qualidade.so"))})
        if (QFileInfo::exists(candidate))
            return QFileInfo(candidate).canonicalFilePath();
    // A bare name without a slash makes dlopen look through the system's library search path.
    return QStringLiteral("libcontrole_qualidade.so");
}

// Parameters first, then the connection, then the role, and the session's NLS settings last. An
// exception from a step leaves the rest undone and ends the run in main.
void login(db::Database& erp, const db::SiteSettings& site) {
    erp.setParams({QStringLiteral("SERVER NAME=") + site.server,
                   QStringLiteral("USER NAME=") + site.user,
                   QStringLiteral("PASSWORD=") + site.password});
    erp.open();
    // The ERP's session passes the application role gate; the module then
    // works on it.
    db::Query q(erp);
    // The function is called through a SELECT, so opening the query is what runs it; its result is
    // not read. Role and password go in as bound parameters and stay out of the statement text.
    q.setSql({"SELECT NORDA.HABILITA_PAPEL(:papel, :senha) FROM DUAL"});
    q.param("papel").setText(site.role);
    q.param("senha").setText(site.rolePassword);
    q.open();
    q.close();
    q.setSql({"CALL NORDA.SET_NLS_PARAMETERS()"});
    q.execSql();
}

void setCompany(db::Database& erp, int company) {
    db::Query q(erp);
    q.setSql({"CALL PKG_NORDA.SET_EMPRESA(:empresa)"});
    q.param("empresa").setInteger(company);
    q.execSql();
}

// The parameters the module reads at DBSync, in the order it applies them.
// The password is never published: the module works on the host's session.
void publish(db::Database& erp, const db::SiteSettings& site, int company, int language) {
    const QList<QPair<QString, QString>> values{
        {"SERVER NAME", site.server},
        {"USER NAME", site.user},
        {"LANGUAGE", QString::number(language)},
        {"DEFAULT COMPANY", QString::number(company)},
    };
    db::Query q(erp);
    // Clears the rows of an earlier publication so that names do not pile up. The asterisks are
    // literal in LIKE and only % is a wildcard, so rows without the *BDE* marker stay.
    q.setSql({"DELETE FROM norda.norda_session WHERE name LIKE '*BDE*%'"});
    q.execSql();
    q.setSql({"INSERT INTO norda.norda_session (name, c_value, n_value) VALUES (:n, :c, :v)"});
    int order = 0;
    // The position in the list becomes n_value: "*BDE*SERVER NAME" is stored with 1 and
    // "*BDE*DEFAULT COMPANY" with 4. Reordering the list therefore changes the order the module
    // sees.
    for (const auto& [name, value] : values) {
        q.param("n").setText("*BDE*" + name);
        q.param("c").setText(value);
        q.param("v").setInteger(++order);
        q.execSql();
    }
}

// Asks the server for user, database and company instead of echoing the options, so the printed
// line shows what the session really holds.
QString sessionSummary(db::Database& erp) {
    db::Query q(erp);
    q.setSql({"SELECT USER AS usuario, current_database() AS banco,",
              "       PKG_NORDA.GET_EMPRESA() AS empresa FROM DUAL"});
    q.open();
    return QStringLiteral("user %1, database %2, company %3")
        .arg(q.field("usuario").asString(), q.field("banco").asString(),
             q.field("empresa").asString());
}

// Saves a picture of the quality-control form once it shows, then closes it.
void screenshotWhenShown(const QString& file) {
    // Looks for the form every 200 ms, because the library creates it and the host has no pointer
    // to it. The timer belongs to the application and also fires inside a modal form's event loop.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, file] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("F_BloqueioProducao") && w->isVisible()) {
                // Stopped before processEvents, which could otherwise deliver another timeout and
                // take a second picture. The pending events are handled so that outstanding
                // painting is done before the grab.
                timer->stop();
                QApplication::processEvents();
                const bool saved = w->grab().save(file);
                out << (saved ? "screenshot saved: " : "screenshot failed: ") << file << Qt::endl;
                w->close();
                // Deleted later because this code is running inside the timer's own signal.
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start(200);
}

} // namespace

int main(int argc, char** argv) {
    const QString locale = startup::prepare(argc, argv);
    QApplication app(argc, argv);
    startup::applyLocale(locale);
    app.setApplicationName(QStringLiteral("Norda ERP (demo)"));
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Demo host of the quality-control module: logs in with the site settings, "
                       "loads the module and opens its screen. See cq_demo_host(1)."));
    cli.addHelpOption();
    const QCommandLineOption settings("settings",
                                      "Site settings file (INI); default: CQ_SITE_SETTINGS, else "
                                      "~/.config/controle_qualidade/site.ini.",
                                      "file");
    const QCommandLineOption module("module", "The module library to load.", "file");
    const QCommandLineOption company("company", "Company to work with.", "code", "1");
    const QCommandLineOption language("language", "1 Portuguese, 2 Spanish, 3 English.", "n", "1");
    const QCommandLineOption modeless("modeless", "Open the screen modelessly.");
    const QCommandLineOption screenshot("screenshot", "Save a picture of the screen and close it.",
                                        "file");
    const QCommandLineOption localeOption(
        "locale",
        QStringLiteral("Locale of the workstation (default %1, or CQ_LOCALE).")
            .arg(QLatin1String(startup::DefaultLocale)),
        "name");
    cli.addOptions({settings, module, company, language, modeless, screenshot, localeOption});
    cli.process(app);

    try {
        const db::SiteSettings site = db::SiteSettings::load(
            cli.isSet(settings) ? cli.value(settings) : db::SiteSettings::defaultPath());
        // Declared before the library, so it is destroyed after it: the module is unloaded while
        // the session it works on still exists.
        db::Database erp;
        login(erp, site);
        setCompany(erp, cli.value(company).toInt());
        publish(erp, site, cli.value(company).toInt(), cli.value(language).toInt());
        out << "connected: " << sessionSummary(erp) << Qt::endl;
        // A sample number that shows both separators: under pt_BR it prints as 1.060,050.
        out << "locale: " << QLocale().name() << ", numbers as "
            << QLocale().toString(1060.05, 'f', 3) << Qt::endl;

        const QString modulePath = cli.isSet(module) ? cli.value(module) : defaultModulePath();
        Library lib;
        // RTLD_NOW resolves the library's symbols here, so an unresolved function fails at loading
        // and not in the middle of a call. RTLD_LOCAL keeps its symbols out of the lookup for
        // libraries loaded later.
        lib.handle = dlopen(modulePath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle)
            throw std::runtime_error(dlerror());
        out << "module loaded: " << modulePath << Qt::endl;

        // Hands over the open session's handle as an integer. It must come before the screen is
        // opened, since the module takes its connection and the published parameters from this
        // call.
        lib.symbol<DBSyncFn>("DBSync")(0, reinterpret_cast<std::intptr_t>(erp.handle()), 0);
        // Has to be armed before the form is opened: in modal mode no app.exec follows, so the
        // timer can only fire while the next call is running.
        if (cli.isSet(screenshot))
            screenshotWhenShown(cli.value(screenshot));
        const bool modal = !cli.isSet(modeless);
        lib.symbol<ExFn>("Ex_F_BloqueioProducao")(0, modal ? 1 : 0);
        // A modeless form needs the host's event loop, which by Qt's default ends when the last
        // window closes.
        if (!modal)
            app.exec();
        // Called while the library is still loaded; the Library object unloads it at the end of
        // this block.
        lib.symbol<LibExitFn>("LibExit")();
        out << "module released" << Qt::endl;
    } catch (const std::exception& e) {
        QTextStream(stderr) << "demo host: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
    return 0;
}
