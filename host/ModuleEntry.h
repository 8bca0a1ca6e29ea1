#pragma once

#include "platform/db/Database.h"

#include <QString>

#include <functional>

// What the three exported operations do; the exports themselves only forward.
namespace modulo {

void dbSync(db::Handle handle);
void exBloqueioProducao(bool modal);
void libExit();

// The clocks the modal check compares, as days with the time as the fraction.
extern std::function<double()> relogioServidor;
extern std::function<double()> relogioLocal;
// Up to 0.125 day (three hours) either way, the boundary included.
bool relogiosConferem(double servidor, double local);
// LANGUAGE as a whole number; 1 when missing or no whole number.
int idiomaDosParametros(const QString& valor);

} // namespace modulo
