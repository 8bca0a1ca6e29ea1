/*
 * Carries out the host's three calls: taking over its database connection, opening the
 * production-block form, and releasing the module's objects. dbSync prepares the connection,
 * parameters and language that later calls work with. chamadaDoHospedeiro wraps an operation and
 * hands whatever it throws to mostraFalha, which picks the dialog according to the state of the
 * connection.
 */
#include "module/ModuleEntry.h"

#include "common/Rotinas.h"
#include "host/C_Form5.h"
#include "host/ErrorRouting.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "host/U_Erro.h"
#include "quality/U_BloqueioProducao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMessageBox>

#include <memory>

namespace modulo {

std::function<double()> relogioServidor = [] { return DataHoraServidor(); };
std::function<double()> relogioLocal = [] { return db::toDays(QDateTime::currentDateTime()); };

// With the server at noon (.5), a local time of .625 still agrees and .626 does not. 0.125 is
// exact in binary, so the step itself adds no rounding.
bool relogiosConferem(double servidor, double local) {
    return !(servidor - 0.125 > local || servidor + 0.125 < local);
}

// "2" gives 2, while "" and "2.5" give 1. Zero and negative numbers pass through unchanged.
int idiomaDosParametros(const QString& valor) {
    bool ok = false;
    const int idioma = valor.toInt(&ok);
    return ok ? idioma : 1;
}

void dbSync(db::Handle handle) {
    startup();
    ModuleApplication* app = ModuleApplication::instance();
    app->applicationWindow();
    routeErrorsToDialog();

    db::Database& dataBase = Data_Base();
    // Whatever connection was in use is closed first, so the call can be repeated with another
    // handle. The handle is then adopted twice: once to read the published parameters, and again
    // after they are set.
    dataBase.closeDatasets();
    dataBase.close();
    dataBase.adopt(handle);
    const QString published = LeParametrosBDE();
    // The parameter list can change only while the connection is closed.
    dataBase.release();
    dataBase.setParams(published.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    dataBase.adopt(handle);
    TDataModule_Library::AplicaLimitesSessao(dataBase);

    // Has to follow setParams, since LANGUAGE is looked up in the new list.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(
        idiomaDosParametros(dataBase.paramValue(QStringLiteral("LANGUAGE"))));
}

void exBloqueioProducao(bool modal) {
    FormPtr<TF_BloqueioProducao> form = TF_Single_Form5::create<TF_BloqueioProducao>();
    F_BloqueioProducao = form.get();
    ModuleApplication::instance()->adoptForm(form.get());

    const double servidor = relogioServidor();
    const double local = relogioLocal();
    if (!modal) {
        // show() returns at once, so the form must outlive this function: ownership is released
        // and Qt deletes the window when it closes. A modal form stays owned by the local pointer.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form.release()->show();
        return;
    }
    if (!relogiosConferem(servidor, local)) {
        QMessageBox::warning(
            nullptr, QCoreApplication::applicationName(),
            QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
            QMessageBox::Ok);
        return;
    }
    form->exec();
}

void libExit() {
    destroyModuleObjects();
}

namespace {

// DataModule_Library is null before startup() and after libExit(), so it is tested before the
// connection is asked about.
void mostraFalha(const std::exception& erro) noexcept {
    try {
        // Without an open connection the error dialog would log in just to
        // translate the message: the standard box shows it as it is.
        if (DataModule_Library && Data_Base().connected())
            errors::handle(erro);
        else
            errors::showStandardBox(erro);
    } catch (...) {
        qWarning("controle_qualidade: %s", erro.what());
    }
}

} // namespace

void chamadaDoHospedeiro(const std::function<void()>& operacao) noexcept {
    try {
        operacao();
    } catch (const std::exception& erro) {
        mostraFalha(erro);
    } catch (...) {
        mostraFalha(std::runtime_error("erro desconhecido"));
    }
}

} // namespace modulo
