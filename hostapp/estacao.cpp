// The station program: the label inquiry of a shop-floor PC in reader mode
// (module/StationEntry.h). It reads its command line and hands over.

#include "hostapp/Startup.h"
#include "module/StationEntry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

int main(int argc, char** argv) {
    // The locale has to be known before QApplication exists, and the parser runs only after it, so
    // prepare scans argv itself.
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
    // The value is not read from the parser, as prepare has already taken it. The option is
    // declared so that process accepts it and --help lists it.
    const QCommandLineOption localeOption(
        "locale",
        QStringLiteral("Locale of the workstation (default %1, or CQ_LOCALE).")
            .arg(QLatin1String(startup::DefaultLocale)),
        "name");
    cli.addOptions({settings, company, screenshot, localeOption});
    // Ends the program by itself for --help and for unknown options.
    cli.process(app);

    bool numero = false;
    // "abc" fails the conversion, while "0" and "-3" convert but are refused by the range test.
    // Exit code 2 marks bad usage, 1 a failure while running.
    const int empresa = cli.value(company).toInt(&numero);
    if (!numero || empresa <= 0) {
        QTextStream(stderr) << "cq_estacao: --company needs a company code" << Qt::endl;
        return 2;
    }
    modulo::OpcoesEstacao opcoes;
    opcoes.empresa = empresa;
    // Both this and the picture's file name are empty strings when their option is not given.
    opcoes.configuracoes = cli.value(settings);
    opcoes.fotografia = cli.value(screenshot);
    try {
        return modulo::executaEstacao(opcoes);
    } catch (const std::exception& e) {
        QTextStream(stderr) << "cq_estacao: " << QString::fromUtf8(e.what()) << Qt::endl;
        return 1;
    }
}
