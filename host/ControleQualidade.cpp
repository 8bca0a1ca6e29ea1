// The module's main unit: the three operations the host calls.

#include <cstdint>

#define CQ_EXPORT extern "C" __attribute__((visibility("default")))

CQ_EXPORT void DBSync(std::intptr_t, std::intptr_t, std::intptr_t) {}

CQ_EXPORT void Ex_F_BloqueioProducao(std::intptr_t, unsigned char) {}

CQ_EXPORT void LibExit() {}
