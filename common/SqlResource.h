#pragma once

#include <QString>

// The text of a statement compiled in as a resource, by its file name
// ("lista_etiquetas.sql"): every library's sql/ folder is kept under :/sql/.
// A missing resource is a build fault: it throws db::Error naming it.
QString sqlResource(const QString& nome);
