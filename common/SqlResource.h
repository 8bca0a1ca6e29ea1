#pragma once

#include <QString>

// The text of a statement compiled in as a resource (":/folder/sql/NAME.sql").
// A missing resource is a build fault: it throws db::Error naming it.
QString sqlResource(const QString& path);
