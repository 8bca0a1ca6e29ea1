#include "module/StationEntry.h"

#include "common/Rotinas.h"
#include "host/C_Form5.h"
#include "host/U_Datamodule_Library.h"
#include "inquiry/U_ConsultaEtiqueta.h"
#include "module/ModuleObjects.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextStream>
#include <QTimer>

namespace modulo {

namespace {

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
void fotografarAoMostrar(QWidget* form, const QString& arquivo) {
    QTimer::singleShot(500, form, [form, arquivo] {
        QApplication::processEvents();
        const bool salvo = form->grab().save(arquivo);
        QTextStream(stdout) << (salvo ? "screenshot saved: " : "screenshot failed: ") << arquivo
                            << Qt::endl;
        form->close();
    });
}

} // namespace

int executaEstacao(const OpcoesEstacao& opcoes) {
    // The module reads the site settings from where this variable points.
    if (!opcoes.configuracoes.isEmpty())
        qputenv("CQ_SITE_SETTINGS",
                QFileInfo(opcoes.configuracoes).absoluteFilePath().toLocal8Bit());
    const auto fim = qScopeGuard([] { shutdown(); });
    startup();
    entrar(opcoes.empresa);
    routeErrorsToDialog();
    QTextStream(stdout) << "station " << NomeEstacao() << ", company " << EmpresaAtual().toString()
                        << ", working folder " << QDir::currentPath() << Qt::endl;

    FormPtr<TF_ConsultaEtiqueta> form = TF_Single_Form5::create<TF_ConsultaEtiqueta>();
    if (!opcoes.fotografia.isEmpty())
        fotografarAoMostrar(form.get(), opcoes.fotografia);
    form->show();
    const int resultado = QApplication::exec();
    form.reset();
    return resultado;
}

} // namespace modulo
