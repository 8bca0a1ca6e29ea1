#include "platform/db/Database.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace db {

namespace {

void quietNotices(void*, const char*) {}

bool isConnectionBroken(PGconn* conn) {
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

constexpr int kWaitSliceMs = 50;

// Marks the connection busy for one statement; refuses a second one sent from
// inside the first one's wait hook, which would break libpq's protocol state.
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
    }
    ~BusyGuard() { c_.busy = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    Connection& c_;
};

} // namespace

Connection::~Connection() {
    if (owned && conn)
        PQfinish(conn);
}

void Connection::fail(const PGresult* result, const QString& statement) const {
    QString message =
        QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    if (message.trimmed().isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn));
    message = message.trimmed();
    const QString state =
        result ? QString::fromLatin1(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QString();
    if (isConnectionBroken(conn))
        throw ConnectionLost(message, state, statement);
    if (state == QLatin1String("57014") && cancelRequested && cancelRequested->load())
        throw Cancelled(message, state, statement);
    throw Error(message, state, statement);
}

void Connection::send(const QString& sql, const BoundValues& values) {
    const QByteArray text = sql.toUtf8();
    if (!PQsendQueryParams(conn, text.constData(), int(values.values.size()), values.types.data(),
                           values.values.data(), nullptr, nullptr, 0))
        fail(nullptr, sql);
}

PGresult* Connection::nextResult() {
    const auto started = std::chrono::steady_clock::now();
    while (PQisBusy(conn)) {
        pollfd socket{PQsocket(conn), POLLIN, 0};
        if (socket.fd < 0)
            break;
        const int ready = poll(&socket, 1, kWaitSliceMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready > 0) {
            if (!PQconsumeInput(conn))
                break; // PQgetResult reports the broken connection
        } else if (waitHook && *waitHook) {
            try {
                (*waitHook)(std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - started));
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
        }
    }
    return PQgetResult(conn);
}

int Connection::exec(const QString& sql, const BoundValues& values) {
    BusyGuard guard(*this, sql);
    send(sql, values);
    // Every result is drained, even after an error, so the connection stays usable.
    ResultPtr last;
    ResultPtr failure;
    while (PGresult* raw = nextResult()) {
        ResultPtr r(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            if (!failure)
                failure = std::move(r);
        } else {
            last = std::move(r);
        }
    }
    if (failure || !last)
        fail(failure.get(), sql);
    const char* affected = PQcmdTuples(last.get());
    return (affected && *affected) ? atoi(affected) : 0;
}

void Connection::stream(const QString& sql, const BoundValues& values,
                        const std::function<void(const PGresult*)>& onHeader,
                        const std::function<void(const PGresult*)>& onRow) {
    BusyGuard guard(*this, sql);
    send(sql, values);
    PQsetSingleRowMode(conn);

    // Drain every result even after an error so the connection stays usable.
    ResultPtr failure;
    bool headerSeen = false;
    while (PGresult* raw = nextResult()) {
        ResultPtr r(raw);
        if (failure)
            continue;
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) {
            try {
                if (!headerSeen) {
                    onHeader(raw);
                    headerSeen = true;
                }
                if (status == PGRES_SINGLE_TUPLE)
                    onRow(raw);
            } catch (...) {
                while (PGresult* rest = PQgetResult(conn))
                    PQclear(rest);
                throw;
            }
        } else if (status != PGRES_COMMAND_OK) {
            failure = std::move(r);
        }
    }
    if (failure)
        fail(failure.get(), sql);
    if (!headerSeen)
        throw Error(QStringLiteral("The statement returned no result set"), {}, sql);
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

void Database::takeConnection(std::unique_ptr<Connection> conn) {
    conn->waitHook = &onWait;
    conn->cancelRequested = &cancelRequested_;
    std::lock_guard lock(cancelMutex_);
    cancelHandle_.reset(PQgetCancel(conn->conn));
    conn_ = std::move(conn);
}

void Database::dropConnection() {
    std::lock_guard lock(cancelMutex_);
    cancelHandle_.reset();
    conn_.reset();
}

bool Database::cancel() {
    std::lock_guard lock(cancelMutex_);
    if (!cancelHandle_)
        return false;
    cancelRequested_.store(true);
    char error[256];
    return PQcancel(cancelHandle_.get(), error, sizeof error) == 1;
}

void Database::setParams(const QStringList& lines) {
    if (connected())
        throw Error(QStringLiteral("Cannot perform this operation on an open database"));
    params_ = lines;
}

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

bool Database::connected() const {
    return conn_ && conn_->conn;
}

void Database::open() {
    if (connected())
        return;
    if (beforeConnect)
        beforeConnect(*this);
    const QString server = paramValue(QStringLiteral("SERVER NAME")).trimmed();
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty()) {
            keys.emplace_back(key);
            values.push_back(value.toUtf8());
        }
    };
    if (server.contains(QLatin1Char('=')) || server.startsWith(QLatin1String("postgres")))
        add("dbname", server);
    else if (server.startsWith(QLatin1Char('/')))
        add("host", server);
    else
        add("service", server);
    add("user", paramValue(QStringLiteral("USER NAME")));
    add("password", paramValue(QStringLiteral("PASSWORD")));
    add("application_name", QStringLiteral("controle_qualidade"));
    std::vector<const char*> k, v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);

    auto conn = std::make_unique<Connection>();
    conn->owned = true;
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
    if (afterConnect)
        afterConnect(*this);
}

void Database::close() {
    closeDatasets();
    dropConnection();
    adopted_ = false;
}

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

bool Database::inTransaction() const {
    if (!connected())
        return false;
    const PGTransactionStatusType s = PQtransactionStatus(conn_->conn);
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

void Database::closeDatasets() {
    const std::vector<Query*> open = datasets_;
    for (Query* q : open)
        q->close();
}

void Database::ensureOpen() {
    if (!connected())
        open();
}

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
