/*
 * Creates and destroys the objects the whole module shares through global pointers, and sends
 * event-handler errors to F_Erro. startup and shutdown bracket the module's life, with started
 * guarding against a second creation.
 */
#include "module/ModuleObjects.h"

#include "common/C_PesquisaGlobal.h"
#include "common/C_PesquisaGlobal2.h"
#include "common/C_PesquisaGlobal5.h"
#include "common/C_PesquisaGlobal5Report.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "host/U_Erro.h"

#include <QCoreApplication>

namespace modulo {

namespace {

bool started = false;

// Sets the module-wide reference to null before its object goes.
template <class T> void destroy(T*& reference) {
    T* object = reference;
    reference = nullptr;
    // Deleting null does nothing, so libExit() followed by shutdown() does not delete twice.
    delete object;
}

} // namespace

void startup() {
    if (started)
        return;
    started = true;
    // The application object comes first because Qt widgets cannot be built without one.
    ModuleApplication::instance();
    createModuleObjects();
}

void shutdown() {
    started = false;
    // At unload the Qt application may already be gone, and widgets must not be deleted after it.
    // Otherwise open forms go before the shared objects they may use.
    if (QCoreApplication::instance()) {
        if (ModuleApplication::exists())
            ModuleApplication::instance()->destroyForms();
        destroyModuleObjects();
    }
    ModuleApplication::shutdown();
}

void createModuleObjects() {
    F_PesquisaGlobal = new TF_PesquisaGlobal;
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    F_Erro = new TF_Erro;
    DataModule_Library = new TDataModule_Library;
}

void destroyModuleObjects() {
    destroy(F_PesquisaGlobal);
    destroy(F_PesquisaGlobal2);
    destroy(F_PesquisaGlobal5);
    destroy(F_PesquisaGlobal5Report);
    destroy(F_Erro);
    destroy(DataModule_Library);
}

void routeErrorsToDialog() {
    ModuleApplication::instance()->setExceptionHandler([](const std::exception& e) {
        // The pointer is read at each error, not captured, so after destroyModuleObjects the
        // handler finds null and does nothing.
        if (F_Erro)
            F_Erro->Translate(e);
    });
}

} // namespace modulo
