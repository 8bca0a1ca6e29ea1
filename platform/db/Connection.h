#pragma once

// Internal to platform/db: the libpq side of Database and Query.

#include "platform/db/DbError.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace db {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// Bound values as the server receives them: text, or null, with a type only
// where the server cannot be left to infer it from the statement.
struct BoundValues {
    std::vector<QByteArray> storage;
    std::vector<const char*> values;
    std::vector<Oid> types; // 0: the server infers
};

struct Connection {
    PGconn* conn = nullptr;
    bool owned = false; // false for an adopted host session

    ~Connection();

    // Throws Error (or ConnectionLost) with the server's message.
    [[noreturn]] void fail(const PGresult* result, const QString& statement) const;

    // One statement without rows; returns the rows affected.
    int exec(const QString& sql, const BoundValues& values);

    // One statement whose rows arrive one at a time. With reusePlan the text
    // is prepared once on this session and its plan kept for the next runs.
    void stream(const QString& sql, const BoundValues& values,
                const std::function<void(const PGresult*)>& onHeader,
                const std::function<void(const PGresult*)>& onRow, bool reusePlan = false);

private:
    // The name of the statement prepared on this session for the text and
    // parameter types; prepares it the first time.
    QByteArray preparedName(const QByteArray& key, const QByteArray& text,
                            const BoundValues& values, const QString& sql);

    std::map<QByteArray, QByteArray> prepared_;
};

} // namespace db
