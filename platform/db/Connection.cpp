#include "platform/db/Connection.h"

#include <QRandomGenerator>
#include <QStringList>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>

namespace db {

namespace {

constexpr int kWaitSliceMs = 50;

// Marks the connection busy for one statement: a second one sent from inside
// the first one's wait hook would break libpq's protocol state.
class BusyGuard {
public:
    BusyGuard(Connection& c, const QString& sql)
        : c_(c) {
        if (c_.busy)
            throw Error(QStringLiteral("Outra operação no banco de dados ainda está em andamento."),
                        {}, sql);
        c_.busy = true;
        if (c_.cancelRequested)
            c_.cancelRequested->store(false);
        c_.statementStarted = c_.lastWaitReport = std::chrono::steady_clock::now();
    }
    ~BusyGuard() { c_.busy = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    Connection& c_;
};

// Statements kept per session; the least recently used goes first.
constexpr std::size_t kMaxPrepared = 64;
// Rows per fetch from a cursor: libpq 15 builds a result of its own for every
// row in single-row mode, which costs more than the row; a batch of this
// size costs a few megabytes at most.
constexpr int kBatchRows = 4096;
const QByteArray kGenericPlans = "force_generic_plan";
const QByteArray kCustomPlans = "force_custom_plan";

// Names unique to this load of the module, so that a host session that saw
// an earlier load still holding its statements never clashes with this one.
std::string newStatementName() {
    static const std::string prefix =
        "cq_" + std::to_string(QRandomGenerator::system()->generate64() % 1000000000) + "_";
    static std::atomic<std::uint64_t> next{0};
    return prefix + std::to_string(++next);
}

// The statement's first word, past comments and opening parentheses.
QString firstWord(const QString& sql) {
    qsizetype i = 0;
    for (;;) {
        while (i < sql.size() && (sql[i].isSpace() || sql[i] == QLatin1Char('(')))
            ++i;
        if (sql.mid(i, 2) == QLatin1String("--")) {
            i = sql.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                return {};
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            i = sql.indexOf(QLatin1String("*/"), i);
            if (i < 0)
                return {};
            i += 2;
        } else {
            break;
        }
    }
    qsizetype end = i;
    while (end < sql.size() && sql[end].isLetter())
        ++end;
    return sql.mid(i, end - i).toUpper();
}

// Only statements the planner plans are worth keeping; utility statements
// (CALL, SET, DO, transaction control) run unnamed.
bool isPlannable(const QString& sql) {
    static const QStringList plannable = {"SELECT", "WITH",   "INSERT", "UPDATE",
                                          "DELETE", "VALUES", "TABLE",  "MERGE"};
    return plannable.contains(firstWord(sql));
}

// What a cursor can walk. WITH is left out: its parts may write, which a
// cursor refuses.
bool isCursorable(const QString& sql) {
    static const QStringList cursorable = {"SELECT", "VALUES", "TABLE"};
    return cursorable.contains(firstWord(sql));
}

std::string keyOf(const QString& sql, const BoundValues& values) {
    std::string key = sql.toStdString();
    key += '\0';
    key.append(reinterpret_cast<const char*>(values.types.data()),
               values.types.size() * sizeof(Oid));
    return key;
}

QByteArray sqlState(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state ? QByteArray(state) : QByteArray();
}

// The session lost the statement (DEALLOCATE, DISCARD) or a table changed
// under a kept plan so that its rows would change shape: prepare it again.
bool isStale(const PGresult* r) {
    const QByteArray state = sqlState(r);
    return state == "26000" ||
           (state == "0A000" &&
            QByteArray(PQresultErrorMessage(r)).contains("cached plan must not change"));
}

} // namespace

// Libpq's pipeline mode for one job. However the job ends, what is still on
// its way is read and dropped before the mode is left.
class Pipeline {
public:
    explicit Pipeline(PGconn* conn)
        : conn_(conn)
        , active_(PQenterPipelineMode(conn) == 1) {}
    ~Pipeline() {
        if (!active_)
            return;
        if (!synced_)
            PQpipelineSync(conn_);
        while (!PQexitPipelineMode(conn_) && PQstatus(conn_) == CONNECTION_OK)
            PQclear(PQgetResult(conn_));
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    bool active() const { return active_; }
    // Ends the round trip: the server runs and answers everything sent.
    void sync() { synced_ = PQpipelineSync(conn_) == 1; }

private:
    PGconn* conn_;
    const bool active_;
    bool synced_ = false;
};

// The plan for one run of a statement that ran before: the generic plan, made
// once, when its last run was selective, and a plan for the values at hand
// when it was not, where a generic plan's guess of a few rows would pick
// nested loops over thousands. The setting goes in the statement's own round
// trip (a pipeline), local to its transaction: outside a transaction block it
// ends with the statement, inside one it is set back right after it.
class PlanChoice {
public:
    PlanChoice(Connection& c, const PreparedStatement* statement)
        : c_(c) {
        const PGTransactionStatusType state = PQtransactionStatus(c.conn);
        if (!statement || !statement->hasRun() ||
            (state != PQTRANS_IDLE && state != PQTRANS_INTRANS))
            return;
        const QByteArray wanted = statement->selective() ? kGenericPlans : kCustomPlans;
        session_ = c.sessionPlanMode();
        if (session_.isEmpty() || session_ == wanted)
            return;
        pipeline_.emplace(c.conn);
        if (!pipeline_->active()) {
            pipeline_.reset();
            return;
        }
        inBlock_ = state == PQTRANS_INTRANS;
        setLocal(wanted);
    }

    // Once the statement is sent: the setting back, the end of the round
    // trip, and the setting's own result, which comes before the statement's.
    void statementSent() {
        if (!pipeline_)
            return;
        if (inBlock_)
            setLocal(session_);
        pipeline_->sync();
        while (PGresult* r = c_.nextResult())
            PQclear(r);
    }

private:
    void setLocal(const QByteArray& mode) {
        const char* value = mode.constData();
        PQsendQueryParams(c_.conn, "SELECT set_config('plan_cache_mode', $1, true)", 1, nullptr,
                          &value, nullptr, nullptr, 0);
    }

    Connection& c_;
    QByteArray session_;
    bool inBlock_ = false;
    std::optional<Pipeline> pipeline_;
};

PGresult* Connection::nextResult() {
    try {
        while (PQisBusy(conn)) {
            pollfd socket{PQsocket(conn), POLLIN, 0};
            if (socket.fd < 0)
                break;
            const int ready = poll(&socket, 1, kWaitSliceMs);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready > 0 && !PQconsumeInput(conn))
                break; // PQgetResult reports the broken connection
            reportWait();
        }
        // Rows that stream in without a pause keep the caller's thread alive too.
        reportWait();
    } catch (...) {
        // The statement must not stay on the wire behind an error.
        if (PGcancel* c = PQgetCancel(conn)) {
            char buffer[256];
            PQcancel(c, buffer, sizeof buffer);
            PQfreeCancel(c);
        }
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
        throw;
    }
    return PQgetResult(conn);
}

void Connection::reportWait() {
    if (!waitHook || !*waitHook)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastWaitReport < std::chrono::milliseconds(kWaitSliceMs))
        return;
    lastWaitReport = now;
    (*waitHook)(std::chrono::duration_cast<std::chrono::milliseconds>(now - statementStarted));
}

void Connection::run(const QString& sql, const BoundValues& values, bool reuse,
                     const std::function<void(ResultPtr)>& onResult, bool rows) {
    const BusyGuard guard(*this, sql);
    roundTrip(sql, values, reuse, onResult, rows);
}

void Connection::roundTrip(const QString& sql, const BoundValues& values, bool reuse,
                           const std::function<void(ResultPtr)>& onResult, bool rows) {
    const QByteArray text = sql.toUtf8();
    const int count = int(values.values.size());
    for (int attempt = 0;; ++attempt) {
        PreparedStatement* statement = reuse && isPlannable(sql) ? prepared(sql, values) : nullptr;
        ResultPtr failure;
        int returned = 0;
        {
            PlanChoice plan(*this, rows ? statement : nullptr);
            const int sent =
                statement ? PQsendQueryPrepared(conn, statement->name.c_str(), count,
                                                values.values.data(), nullptr, nullptr, 0)
                          : PQsendQueryParams(conn, text.constData(), count, values.types.data(),
                                              values.values.data(), nullptr, nullptr, 0);
            if (!sent)
                fail(nullptr, sql);
            plan.statementSent();
            if (rows)
                PQsetSingleRowMode(conn);
            // Drain every result even after an error so the connection stays usable.
            while (PGresult* raw = nextResult()) {
                ResultPtr r(raw);
                if (failure)
                    continue;
                const ExecStatusType status = PQresultStatus(raw);
                if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK &&
                    status != PGRES_SINGLE_TUPLE) {
                    failure = std::move(r);
                    continue;
                }
                returned += PQntuples(raw);
                try {
                    onResult(std::move(r));
                } catch (...) {
                    while (PGresult* rest = PQgetResult(conn))
                        PQclear(rest);
                    throw;
                }
            }
        }
        if (!failure) {
            if (statement && rows)
                statement->lastRows = returned;
            return;
        }
        const bool retry = statement && attempt == 0 && returned == 0 && isStale(failure.get()) &&
                           PQtransactionStatus(conn) == PQTRANS_IDLE;
        if (!retry)
            fail(failure.get(), sql);
        forget(keyOf(sql, values));
        planMode_.clear(); // a discarded session has its settings reset too
    }
}

PreparedStatement& Connection::known(const QString& sql, const BoundValues& values) {
    // A reconnected session has none of the old one's statements.
    if (const int pid = PQbackendPID(conn); pid != preparedIn_) {
        prepared_.clear();
        planMode_.clear();
        preparedIn_ = pid;
    }
    const std::string key = keyOf(sql, values);
    auto it = prepared_.find(key);
    if (it == prepared_.end()) {
        if (prepared_.size() >= kMaxPrepared) {
            const auto oldest =
                std::min_element(prepared_.begin(), prepared_.end(), [](auto& a, auto& b) {
                    return a.second.lastUse < b.second.lastUse;
                });
            forget(oldest->first);
        }
        it = prepared_.emplace(key, PreparedStatement{}).first;
    }
    it->second.lastUse = ++uses_;
    return it->second;
}

PreparedStatement* Connection::prepared(const QString& sql, const BoundValues& values) {
    PreparedStatement& statement = known(sql, values);
    if (statement.name.empty()) {
        const std::string name = newStatementName();
        // Preparing reads the tables' definitions and may wait on a lock too.
        if (!PQsendPrepare(conn, name.c_str(), sql.toUtf8().constData(), int(values.types.size()),
                           values.types.data()))
            fail(nullptr, sql);
        ResultPtr r(nextResult());
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
        if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
            fail(r.get(), sql);
        statement.name = name;
    }
    return &statement;
}

void Connection::forget(const std::string& key) {
    const auto it = prepared_.find(key);
    if (it == prepared_.end())
        return;
    if (!it->second.name.empty())
        deallocate(it->second.name);
    prepared_.erase(it);
}

void Connection::deallocate(const std::string& name) {
    // A failed transaction refuses it; the statement then lives on unused,
    // under a name nothing asks for again.
    if (PQtransactionStatus(conn) != PQTRANS_INERROR)
        PQclear(PQexec(conn, ("DEALLOCATE " + name).c_str()));
}

void Connection::dropPrepared() {
    if (conn && PQstatus(conn) == CONNECTION_OK && PQbackendPID(conn) == preparedIn_)
        for (const auto& [key, statement] : prepared_)
            if (!statement.name.empty())
                deallocate(statement.name);
    prepared_.clear();
}

QByteArray Connection::sessionPlanMode() {
    if (planMode_.isEmpty()) {
        const ResultPtr r(PQexec(conn, "SELECT current_setting('plan_cache_mode')"));
        if (r && PQresultStatus(r.get()) == PGRES_TUPLES_OK && PQntuples(r.get()) == 1)
            planMode_ = PQgetvalue(r.get(), 0, 0);
    }
    return planMode_;
}

// A cursor over one statement, inside a transaction of its own unless the
// caller has one open. However the fetch ends, the cursor is closed and an
// own transaction ended.
class BatchCursor {
public:
    explicit BatchCursor(Connection& c)
        : c_(c)
        , own_(PQtransactionStatus(c.conn) == PQTRANS_IDLE) {}
    ~BatchCursor() {
        if (done_ || PQstatus(c_.conn) != CONNECTION_OK)
            return;
        if (own_)
            PQclear(PQexec(c_.conn, "ROLLBACK"));
        else if (PQtransactionStatus(c_.conn) == PQTRANS_INTRANS)
            PQclear(PQexec(c_.conn, "CLOSE cq_lista"));
    }
    BatchCursor(const BatchCursor&) = delete;
    BatchCursor& operator=(const BatchCursor&) = delete;

    bool own() const { return own_; }
    void finished() { done_ = true; }

private:
    Connection& c_;
    const bool own_;
    bool done_ = false;
};

bool Connection::fetchesInBatches(const QString& sql, const BoundValues& values) const {
    if (!isCursorable(sql) || PQtransactionStatus(conn) == PQTRANS_INERROR)
        return false;
    const auto it = prepared_.find(keyOf(sql, values));
    return it == prepared_.end() || !it->second.selective();
}

int Connection::fetchAll(const QString& fetch, const std::function<void(const PGresult*)>& onHeader,
                         const RowHandler& onRow) {
    // The next batch is asked for before this one is filed away, so that the
    // server reads on while the client works.
    Pipeline pipeline(conn);
    const QByteArray text = fetch.toUtf8();
    const auto askNext = [&] {
        if (!pipeline.active() ||
            !PQsendQueryParams(conn, text.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) ||
            !PQsendFlushRequest(conn) || PQflush(conn) != 0)
            fail(nullptr, fetch);
    };
    askNext();
    int rows = 0;
    for (bool header = false;;) {
        const ResultPtr r(nextResult());
        while (PGresult* end = nextResult()) // the batch's results end with a null
            PQclear(end);
        if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK)
            fail(r.get(), fetch);
        const int batch = PQntuples(r.get());
        if (batch == kBatchRows)
            askNext();
        if (!header) {
            onHeader(r.get());
            header = true;
        }
        for (int i = 0; i < batch; ++i)
            onRow(r.get(), i);
        rows += batch;
        if (batch < kBatchRows)
            break;
    }
    pipeline.sync();
    return rows;
}

int Connection::streamInBatches(const QString& sql, const BoundValues& values,
                                const std::function<void(const PGresult*)>& onHeader,
                                const RowHandler& onRow) {
    const BusyGuard guard(*this, sql);
    BatchCursor cursor(*this);
    const auto step = [&](const QString& statement, const BoundValues& bound,
                          const std::function<void(ResultPtr)>& onResult) {
        roundTrip(statement, bound, false, onResult, false);
    };
    const auto ignore = [](ResultPtr) {};
    if (cursor.own())
        step(QStringLiteral("BEGIN"), {}, ignore);
    // Planned for all its rows, as the statement alone would be, not for the
    // first tenth a cursor is planned for by default. Not compiled: a list's
    // per-label index probes push its estimate past the JIT thresholds, and
    // compiling then costs seconds where running the plan costs milliseconds.
    BoundValues restore;
    step(QStringLiteral("SELECT current_setting('cursor_tuple_fraction'), current_setting('jit'),"
                        " set_config('cursor_tuple_fraction', '1', true),"
                        " set_config('jit', 'off', true)"),
         {}, [&](ResultPtr r) {
             restore.storage = {PQgetvalue(r.get(), 0, 0), PQgetvalue(r.get(), 0, 1)};
         });
    step(QStringLiteral("DECLARE cq_lista NO SCROLL CURSOR FOR ") + sql, values, ignore);
    if (!cursor.own()) {
        restore.values = {restore.storage[0].constData(), restore.storage[1].constData()};
        step(QStringLiteral("SELECT set_config('cursor_tuple_fraction', $1, true),"
                            " set_config('jit', $2, true)"),
             restore, ignore);
    }
    const QString fetch = QStringLiteral("FETCH FORWARD %1 FROM cq_lista").arg(kBatchRows);
    const int rows = fetchAll(fetch, onHeader, onRow);
    step(cursor.own() ? QStringLiteral("COMMIT") : QStringLiteral("CLOSE cq_lista"), {}, ignore);
    cursor.finished();
    known(sql, values).lastRows = rows;
    return rows;
}

} // namespace db
