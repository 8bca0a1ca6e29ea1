#pragma once

// The routines of the session context that the host's own units need (the
// published parameters, the server clock, the session's company). They are
// part of the shared routines: common/Rotinas.h offers them with the rest.

#include "platform/db/Variant.h"

#include <QString>

// The connection parameters the host published, one "NAME=value" line each;
// they are deleted on the server once read.
QString LeParametrosBDE();
// The server's clock, as days with the time of day as the fraction.
double DataHoraServidor();
QString NomeEmpresa(double codigo);
db::Variant EmpresaAtual();

// ASCII letters only: accented letters keep their case, as the server's own
// upper-casing of the original platform did.
QString MaiusculasAscii(const QString& texto);
