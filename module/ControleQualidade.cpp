// The module's main unit: start-up when the library is loaded, and the three
// operations the host calls.

#include "module/ModuleEntry.h"

#include <cstdint>

#define CQ_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

__attribute__((constructor)) void moduleLoaded() {
    modulo::startup();
}

__attribute__((destructor)) void moduleUnloaded() {
    modulo::shutdown();
}

} // namespace

CQ_EXPORT void DBSync(std::intptr_t, std::intptr_t handle, std::intptr_t) {
    modulo::dbSync(reinterpret_cast<db::Handle>(handle));
}

CQ_EXPORT void Ex_F_BloqueioProducao(std::intptr_t, unsigned char modal) {
    modulo::exBloqueioProducao(modal != 0);
}

CQ_EXPORT void LibExit() {
    modulo::libExit();
}
