// The module's main unit: start-up when the library is loaded, and the three
// operations the host calls.

#include "module/ModuleEntry.h"

#include <QtGlobal>

#include <cstdint>
#include <exception>

#define CQ_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Loading and unloading must not end the host either.
__attribute__((constructor)) void moduleLoaded() {
    try {
        modulo::startup();
    } catch (const std::exception& e) {
        qWarning("controle_qualidade: start-up failed: %s", e.what());
    } catch (...) {
        qWarning("controle_qualidade: start-up failed");
    }
}

__attribute__((destructor)) void moduleUnloaded() {
    try {
        modulo::shutdown();
    } catch (...) {
        qWarning("controle_qualidade: shutdown failed");
    }
}

} // namespace

// A C host cannot receive a C++ exception: each export shows its failure to
// the user and returns.
CQ_EXPORT void DBSync(std::intptr_t, std::intptr_t handle, std::intptr_t) {
    modulo::chamadaDoHospedeiro([&] { modulo::dbSync(reinterpret_cast<db::Handle>(handle)); });
}

CQ_EXPORT void Ex_F_BloqueioProducao(std::intptr_t, unsigned char modal) {
    modulo::chamadaDoHospedeiro([&] { modulo::exBloqueioProducao(modal != 0); });
}

CQ_EXPORT void LibExit() {
    modulo::chamadaDoHospedeiro([] { modulo::libExit(); });
}
