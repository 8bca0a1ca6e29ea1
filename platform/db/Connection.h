#pragma once

// Internal to platform/db: the libpq side of Database and Query.

#include "platform/db/DbError.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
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

using WaitHook = std::function<void(std::chrono::milliseconds)>;

struct Connection {
    PGconn* conn = nullptr;
    bool owned = false; // false for an adopted host session
    // Owned by the Database: its wait hook and its "cancel asked" flag.
    const WaitHook* waitHook = nullptr;
    std::atomic<bool>* cancelRequested = nullptr;
    bool busy = false; // a statement is on the wire

    ~Connection();

    // Throws Error (or ConnectionLost, or Cancelled) with the server's message.
    [[noreturn]] void fail(const PGresult* result, const QString& statement) const;

    // Sends one statement; the connection must not be busy with another.
    void send(const QString& sql, const BoundValues& values);
    // The next result, waiting without blocking the caller's thread for good:
    // the wait hook runs about every 50 ms until the server answers.
    PGresult* nextResult();

    // One statement without rows; returns the rows affected.
    int exec(const QString& sql, const BoundValues& values);

    // One statement whose rows arrive one at a time.
    void stream(const QString& sql, const BoundValues& values,
                const std::function<void(const PGresult*)>& onHeader,
                const std::function<void(const PGresult*)>& onRow);
};

} // namespace db
