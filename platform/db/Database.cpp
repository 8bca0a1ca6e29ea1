/*
 * Keeps one PostgreSQL session for the attached queries, either opened from parameter lines or
 * lent by a host, and holds part of the libpq layer under it: error raising, execution and row
 * streaming. Statements reach the session through connection(), which logs in on first use, and
 * fail() turns a server error into an exception. The connection and its cancel handle are replaced
 * under one mutex, so another thread can ask for a cancel while a statement runs. Closing shuts
 * the datasets first and drops the connection after them.
 */
#include "platform/db/Database.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <algorithm>

namespace db {

namespace {

// Takes the place of libpq's default processor, which prints server notices to stderr.
void quietNotices(void*, const char*) {}

bool isConnectionBroken(PGconn* conn) {
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

} // namespace

// An adopted session stays open here, because the host still uses it.
Connection::~Connection() {
    if (owned && conn)
        PQfinish(conn);
}

void Connection::fail(const PGresult* result, const QString& statement) const {
    QString message =
        QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    // A result can carry no text of its own, for instance when the connection dropped, so the
    // connection's message stands in.
    if (message.trimmed().isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn));
    message = message.trimmed();
    const QString state =
        result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    const QString primary =
        result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    // 57014 is PostgreSQL's query_canceled, which a statement timeout raises too. Only when
    // cancel() has set the flag, and the connection still works, does it become Cancelled;
    // otherwise it goes through raise() like other errors.
    if (state == QLatin1String("57014") && cancelRequested && cancelRequested->load() &&
        !isConnectionBroken(conn))
        throw Cancelled(message, state, statement, primary);
    raise(message, state, statement, primary, isConnectionBroken(conn));
}

int Connection::exec(const QString& sql, const BoundValues& values, bool reuse) {
    int affected = 0;
    run(sql, values, reuse, [&](ResultPtr r) {
        const char* tuples = PQcmdTuples(r.get());
        // The count arrives as text: an UPDATE of three rows gives "3", while commands such as
        // BEGIN give an empty string and count as 0.
        affected = (tuples && *tuples) ? atoi(tuples) : 0;
    });
    return affected;
}

int Connection::stream(const QString& sql, const BoundValues& values,
                       const std::function<void(const PGresult*)>& onHeader,
                       const RowHandler& onRow, bool reuse) {
    if (reuse && fetchesInBatches(sql, values))
        return streamInBatches(sql, values, onHeader, onRow);
    int rows = 0;
    bool headerSeen = false;
    run(
        sql, values, reuse,
        [&](ResultPtr r) {
            const ExecStatusType status = PQresultStatus(r.get());
            if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK)
                return;
            // Single-row mode sends one result per row and then an empty PGRES_TUPLES_OK. Three
            // rows make four results, with one onHeader call and three onRow calls; with no rows,
            // that last result still supplies the header.
            if (!headerSeen) {
                onHeader(r.get());
                headerSeen = true;
            }
            if (status == PGRES_SINGLE_TUPLE) {
                onRow(r.get(), 0);
                ++rows;
            }
        },
        true);
    // This is known only after the run has ended, so a statement without a result set has already
    // taken effect on the server.
    if (!headerSeen)
        throw Error(QStringLiteral("The statement returned no result set"), {}, sql);
    return rows;
}

Database::Database(QObject* parent)
    : QObject(parent) {}

void Database::CancelDeleter::operator()(PGcancel* c) const {
    PQfreeCancel(c);
}

Database::~Database() {
    for (Query* q : datasets_)
        q->detachFromDatabase();
    dropConnection();
}

// The connection borrows pointers to members of this Database, so it must not outlive it. The
// argument must not be null.
void Database::takeConnection(std::unique_ptr<Connection> conn) {
    conn->waitHook = &onWait;
    conn->cancelRequested = &cancelRequested_;
    std::lock_guard lock(cancelMutex_);
    cancelHandle_.reset(PQgetCancel(conn->conn));
    conn_ = std::move(conn);
}

// Waits for a cancel() in progress, so the handle is not freed while PQcancel uses it.
void Database::dropConnection() {
    std::lock_guard lock(cancelMutex_);
    cancelHandle_.reset();
    conn_.reset();
}

bool Database::cancel() {
    std::lock_guard lock(cancelMutex_);
    if (!cancelHandle_)
        return false;
    // Set before the request goes out, so that the statement's failure, which may arrive at once
    // on another thread, already finds it. A result of 1 below means the request was sent, not
    // that the statement stopped.
    cancelRequested_.store(true);
    char error[256];
    return PQcancel(cancelHandle_.get(), error, sizeof error) == 1;
}

void Database::setParams(const QStringList& lines) {
    if (connected())
        throw Error(QStringLiteral("Cannot perform this operation on an open database"));
    params_ = lines;
}

// The first matching line wins, and only the name is trimmed: "user name = ana" yields " ana". A
// missing name and an empty value both give an empty string; hasParam() tells them apart.
QString Database::paramValue(const QString& name) const {
    for (const QString& line : params_) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

bool Database::hasParam(const QString& name) const {
    return std::any_of(params_.begin(), params_.end(), [&](const QString& line) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        return eq >= 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Tells that a handle is held, not that it works: a lost connection still counts until it is
// dropped.
bool Database::connected() const {
    return conn_ && conn_->conn;
}

void Database::open() {
    if (connected())
        return;
    // Runs before the parameters are read, so the hook can still change them with setParams().
    if (beforeConnect)
        beforeConnect(*this);
    const QString server = paramValue(QStringLiteral("SERVER NAME")).trimmed();
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    auto add = [&](const char* key, const QString& value) {
        // Empty settings are left out, which leaves libpq to its own defaults.
        if (!value.isEmpty()) {
            keys.emplace_back(key);
            values.push_back(value.toUtf8());
        }
    };
    // "host=db1 dbname=qa" goes in as a connection string, "/tmp" as a socket folder and "qa" as a
    // service name.
    if (server.contains(QLatin1Char('=')) || server.startsWith(QLatin1String("postgres")))
        add("dbname", server);
    else if (server.startsWith(QLatin1Char('/')))
        add("host", server);
    else
        add("service", server);
    add("user", paramValue(QStringLiteral("USER NAME")));
    add("password", paramValue(QStringLiteral("PASSWORD")));
    add("connect_timeout", paramValue(QStringLiteral("CONNECT TIMEOUT")).trimmed());
    add("application_name", QStringLiteral("controle_qualidade"));
    // These pointers borrow from keys and values, which must live until the connect call returns.
    // A null key ends the list.
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);

    auto conn = std::make_unique<Connection>();
    // Set before connecting, so the throw below also frees a handle whose login failed.
    conn->owned = true;
    // The final 1 makes libpq expand a connection string in dbname. Later entries override it, so
    // a USER NAME line beats a user inside the string.
    conn->conn = PQconnectdbParams(k.data(), v.data(), 1);
    if (PQstatus(conn->conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn->conn)).trimmed();
        const QString where = server.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(server);
        throw Error(QStringLiteral("Não foi possível conectar ao banco de dados%1. %2")
                        .arg(where, message)
                        .trimmed());
    }
    PQsetNoticeProcessor(conn->conn, quietNotices, nullptr);
    takeConnection(std::move(conn));
    adopted_ = false;
    // The connection is already in place, so the hook can run statements without starting a second
    // login.
    if (afterConnect)
        afterConnect(*this);
}

void Database::close() {
    closeDatasets();
    dropConnection();
    adopted_ = false;
}

// A null handle is refused before anything is closed, but a dead session is noticed only after
// close(), which leaves this Database closed. afterConnect does not run for an adopted session.
void Database::adopt(Handle hostSession) {
    if (!hostSession)
        throw Error(QStringLiteral("O sistema não entregou uma conexão com o banco de dados."));
    close();
    auto conn = std::make_unique<Connection>();
    conn->conn = static_cast<PGconn*>(hostSession);
    conn->owned = false;
    if (PQstatus(conn->conn) != CONNECTION_OK)
        throw ConnectionLost(
            QStringLiteral(
                "A conexão com o banco de dados entregue pelo sistema não está aberta. ") +
            QString::fromUtf8(PQerrorMessage(conn->conn)).trimmed());
    takeConnection(std::move(conn));
    adopted_ = true;
}

void Database::release() {
    // The host's session goes on: take back what was prepared in it.
    if (adopted_ && conn_)
        conn_->dropPrepared();
    close();
}

Handle Database::handle() const {
    return connected() ? conn_->conn : nullptr;
}

void Database::startTransaction() {
    ensureOpen();
    if (inTransaction())
        throw Error(QStringLiteral("A transaction is already active"));
    execute(QStringLiteral("BEGIN"));
}

void Database::commit() {
    if (!inTransaction())
        throw Error(QStringLiteral("No transaction is active"));
    execute(QStringLiteral("COMMIT"));
}

void Database::rollback() {
    if (!inTransaction())
        throw Error(QStringLiteral("No transaction is active"));
    execute(QStringLiteral("ROLLBACK"));
}

bool Database::transactionFailed() const {
    return connected() && PQtransactionStatus(conn_->conn) == PQTRANS_INERROR;
}

// open() runs afterConnect itself, hence the early return. If the reset fails, the handle is kept
// and reconnect() can be tried again.
void Database::reconnect() {
    if (!connected()) {
        open();
        return;
    }
    // The same handle, so a host that lent it finds it working again.
    PQreset(conn_->conn);
    if (PQstatus(conn_->conn) != CONNECTION_OK)
        throw ConnectionLost(QString::fromUtf8(PQerrorMessage(conn_->conn)).trimmed());
    PQsetNoticeProcessor(conn_->conn, quietNotices, nullptr);
    {
        // The new server process has a cancel key of its own.
        std::lock_guard lock(cancelMutex_);
        cancelHandle_.reset(PQgetCancel(conn_->conn));
    }
    // A new server session: whatever the old one was set up with is gone.
    if (afterConnect)
        afterConnect(*this);
}

// Reads the state libpq tracks locally, without a round trip, so a transaction begun by the host
// counts too. A failed one is still active until it is ended.
bool Database::inTransaction() const {
    if (!connected())
        return false;
    const PGTransactionStatusType s = PQtransactionStatus(conn_->conn);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

void Database::closeDatasets() {
    // A copy, so the loop holds even if closing a dataset changes the attached list.
    const std::vector<Query*> open = datasets_;
    for (Query* q : open)
        q->close();
}

void Database::ensureOpen() {
    if (!connected())
        open();
}

// May log in, and so may throw. The reference lasts only until the connection is closed or
// replaced.
Connection& Database::connection() {
    ensureOpen();
    return *conn_;
}

void Database::attach(Query* q) {
    datasets_.push_back(q);
}

void Database::detach(Query* q) {
    std::erase(datasets_, q);
}

int Database::execute(const QString& sql) {
    return connection().exec(sql, BoundValues{});
}

} // namespace db
