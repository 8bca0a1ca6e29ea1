#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace db {

// A statement's text as the server receives it, and its named parameters.
struct ParsedSql {
    QString text;                  // live ":NAME" replaced by "$n", "::" outside literals by ":"
    QStringList names;             // every parameter name, in order of first appearance,
                                   // also those found only inside comments
    std::vector<int> placeholders; // "$k" (k from 1) stands for names[placeholders[k-1]]
};

// Finds ":NAME" outside quoted literals, quoted identifiers and dollar-quoted
// bodies, but also inside comments; "::" is one literal colon. Names compare
// without regard to letter case, and every occurrence of a name is one parameter.
ParsedSql parseSql(const QString& sql);

} // namespace db
