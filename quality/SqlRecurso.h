#pragma once

#include <QString>

// The text of a statement kept as a resource file under :/quality/sql/,
// e.g. sqlRecurso("executa_bloqueio_desbloqueio.sql"). A missing file is a
// programming error and throws.
QString sqlRecurso(const QString& nome);
