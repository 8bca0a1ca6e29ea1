#pragma once

#include "module/ModuleObjects.h"
#include "platform/db/Database.h"

#include <QString>

#include <functional>

// The composition root: the start-up when the library is loaded, what the
// three exported operations do (the exports themselves only forward), and
// the module-wide objects' lifetime.
namespace modulo {

// startup() when the library is loaded, shutdown() when it is unloaded
// (module/ModuleObjects.h).
void dbSync(db::Handle handle);
void exBloqueioProducao(bool modal);
void libExit();

// Runs one exported operation for a host that knows nothing of C++ errors:
// whatever it throws is shown to the user (the error dialog, or the standard
// message box when there is no connection to translate it with) and the call
// returns normally.
void chamadaDoHospedeiro(const std::function<void()>& operacao) noexcept;

// The clocks the modal check compares, as days with the time as the fraction.
extern std::function<double()> relogioServidor;
extern std::function<double()> relogioLocal;
// Up to 0.125 day (three hours) either way, the boundary included.
bool relogiosConferem(double servidor, double local);
// LANGUAGE as a whole number; 1 when missing or no whole number.
int idiomaDosParametros(const QString& valor);

} // namespace modulo
