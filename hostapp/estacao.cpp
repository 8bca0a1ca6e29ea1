// The station program: the label inquiry of a shop-floor PC in reader mode.
// It logs in with the site settings as the module does by itself, sets the
// company and shows the inquiry for the station name the environment gives
// (ClientName, else the host name). Barcodes come from the serial reader
// that the station's parameters announce (PORT.INI of the working folder)
// or are typed in.

#include "common/Rotinas.h"
#include "host/C_Form5.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "host/U_Erro.h"
#include "hostapp/Startup.h"
#include "inquiry/U_ConsultaEtiqueta.h"
#include "module/ModuleEntry.h"
#include "platform/db/SiteSettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>

namespace {

QTextStream out(stdout);

// The module's own login, with the company asked for as its default.
void entrar(int empresa) {
    db::Database& base = Data_Base();
    QStringList parametros = TDataModule_Library::designParams();
    parametros.replaceInStrings(QRegularExpression(QStringLiteral("^DEFAULT COMPANY=.*$")),
                                QStringLiteral("DEFAULT COMPANY=%1").arg(empresa));
    base.setParams(parametros);
    base.open();
    DataModule_Library->SetEmpresa(empresa);
}

// Saves a picture of the window once it has shown its first read, then closes it.
void fotografarAoMostrar(TF_ConsultaEtiqueta* form, const QString& arquivo) {
    QTimer::singleShot(500, form, [form, arquivo] {
        QApplication::processEvents();
        const bool salvo = form->grab().save(arquivo);
        out << (salvo ? "screenshot saved: " : "screenshot failed: ") << arquivo << Qt::endl;
        form->close();
    });
}

} // namespace

int main(int argc, char** argv) {
    const QString locale = startup::prepare(argc, argv);
    QApplication app(argc, argv);
    startup::applyLocale(locale);
    app.setApplicationName(QStringLiteral("Consulta Etiqueta"));
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Shop-floor station: the label inquiry fed by a serial barcode reader or "
                       "the keyboard. See cq_estacao(1)."));
    cli.addHelpOption();
    const QCommandLineOption settings("settings",
                                      "Site settings file (INI); default: CQ_SITE_SETTINGS, else "
                                      "~/.config/controle_qualidade/site.ini.",
                                      "file");
    const QCommandLineOption company("company", "Company to work with.", "code", "1");
    const QCommandLineOption screenshot("screenshot", "Save a picture of the window and close it.",
                                        "file");
    const QCommandLineOption localeOption(
        "locale",
        QStringLiteral("Locale of the workstation (default %1, or CQ_LOCALE).")
            .arg(QLatin1String(startup::DefaultLocale)),
        "name");
    cli.addOptions({settings, company, screenshot, localeOption});
    cli.process(app);

    bool numero = false;
    const int empresa = cli.value(company).toInt(&numero);
    if (!numero || empresa <= 0) {
        QTextStream(stderr) << "cq_estacao: --company needs a company code" << Qt::endl;
        return 2;
    }
    // The module reads the site settings from where this variable points.
    if (cli.isSet(settings))
        qputenv("CQ_SITE_SETTINGS",
                QFileInfo(cli.value(settings)).absoluteFilePath().toLocal8Bit());

    int resultado = 0;
    try {
        modulo::startup();
        entrar(empresa);
        ModuleApplication::instance()->setExceptionHandler([](const std::exception& e) {
            if (F_Erro)
                F_Erro->Translate(e);
        });
        out << "station " << NomeEstacao() << ", company " << EmpresaAtual().toString()
            << ", working folder " << QDir::currentPath() << Qt::endl;

        FormPtr<TF_ConsultaEtiqueta> form = TF_Single_Form5::create<TF_ConsultaEtiqueta>();
        if (cli.isSet(screenshot))
            fotografarAoMostrar(form.get(), cli.value(screenshot));
        form->show();
        resultado = app.exec();
        form.reset();
    } catch (const std::exception& e) {
        QTextStream(stderr) << "cq_estacao: " << QString::fromUtf8(e.what()) << Qt::endl;
        resultado = 1;
    }
    modulo::shutdown();
    return resultado;
}
