#pragma once

// Internal to platform/db: the libpq side of Database and Query.

#include "platform/db/DbError.h"

#include <libpq-fe.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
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

// A statement this session has run, and once prepared in the server session,
// its name there.
struct PreparedStatement {
    // A last run of at most this many rows makes a selective search: planning
    // it again costs more than running it, so its generic plan, made once,
    // serves the later runs.
    static constexpr int kSelectiveRows = 1000;

    std::string name;  // empty until prepared
    int lastRows = -1; // rows the last run returned; -1 before the first
    std::uint64_t lastUse = 0;

    bool hasRun() const { return lastRows >= 0; }
    bool selective() const { return hasRun() && lastRows <= kSelectiveRows; }
};

struct Connection {
    PGconn* conn = nullptr;
    bool owned = false; // false for an adopted host session
    // Owned by the Database: its wait hook and its "cancel asked" flag.
    const WaitHook* waitHook = nullptr;
    std::atomic<bool>* cancelRequested = nullptr;
    bool busy = false; // a statement is on the wire
    std::chrono::steady_clock::time_point statementStarted, lastWaitReport;

    ~Connection();

    // Throws Error (or ConnectionLost, Cancelled...) with the server's message.
    [[noreturn]] void fail(const PGresult* result, const QString& statement) const;

    // The next result of what was sent, waiting without holding the caller's
    // thread for good: the wait hook runs about every 50 ms until the last
    // row has arrived, with the time since the statement was sent.
    PGresult* nextResult();
    void reportWait();

    // One statement without rows; returns the rows affected. With reuse, the
    // statement is prepared once per session and its plans kept.
    int exec(const QString& sql, const BoundValues& values, bool reuse = false);

    // One statement whose rows are handed over one at a time, by the result
    // that holds them and their index in it; returns their number. With
    // reuse, a statement whose last run was selective runs on its kept plan,
    // and any other is fetched from a cursor in batches.
    using RowHandler = std::function<void(const PGresult*, int row)>;
    int stream(const QString& sql, const BoundValues& values,
               const std::function<void(const PGresult*)>& onHeader, const RowHandler& onRow,
               bool reuse = false);

    // Sends one statement (single-row mode with rows) and hands each good
    // result to onResult, draining every result even after an error.
    void run(const QString& sql, const BoundValues& values, bool reuse,
             const std::function<void(ResultPtr)>& onResult, bool rows = false);

    // Deallocates the kept statements while the session is still ours.
    void dropPrepared();

    // The session's own plan_cache_mode, read once per session.
    QByteArray sessionPlanMode();

private:
    // run() without marking the connection busy, for one step of a longer job.
    void roundTrip(const QString& sql, const BoundValues& values, bool reuse,
                   const std::function<void(ResultPtr)>& onResult, bool rows);
    bool fetchesInBatches(const QString& sql, const BoundValues& values) const;
    // Reads a cursor to its end, one FETCH ahead of the rows being handed over.
    int fetchAll(const QString& fetch, const std::function<void(const PGresult*)>& onHeader,
                 const RowHandler& onRow);
    int streamInBatches(const QString& sql, const BoundValues& values,
                        const std::function<void(const PGresult*)>& onHeader,
                        const RowHandler& onRow);
    PreparedStatement& known(const QString& sql, const BoundValues& values);
    PreparedStatement* prepared(const QString& sql, const BoundValues& values);
    void forget(const std::string& key);
    void deallocate(const std::string& name);

    // Statements prepared in this server session, by the text the server
    // receives and the parameter types: each filter combination of a
    // statement with optional sections is a text, and a plan, of its own.
    std::unordered_map<std::string, PreparedStatement> prepared_;
    int preparedIn_ = 0;     // the server process they were prepared in
    std::uint64_t uses_ = 0; // a clock for the least recently used
    QByteArray planMode_;    // plan_cache_mode the session had of itself
};

} // namespace db
