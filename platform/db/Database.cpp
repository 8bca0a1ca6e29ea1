#include "platform/db/Database.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <atomic>

namespace db {

namespace {

void quietNotices(void*, const char*) {}

bool isConnectionBroken(PGconn* conn) {
    return !conn || PQstatus(conn) == CONNECTION_BAD;
}

// Prepared statement names are unique in the process, so that two
// connections that adopt the same host session never clash.
std::atomic<int> preparedCount{0};

QByteArray planKey(const QByteArray& text, const BoundValues& values) {
    QByteArray key = text;
    for (Oid type : values.types)
        key += ':' + QByteArray::number(type);
    return key;
}

bool isMissingStatement(const PGresult* r) {
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state && qstrcmp(state, "26000") == 0;
}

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
    const QString primary =
        result ? QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)) : QString();
    raise(message, state, statement, primary, isConnectionBroken(conn));
}

int Connection::exec(const QString& sql, const BoundValues& values) {
    const QByteArray text = sql.toUtf8();
    ResultPtr r(PQexecParams(conn, text.constData(), int(values.values.size()), values.types.data(),
                             values.values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(r.get(), sql);
    const char* affected = PQcmdTuples(r.get());
    return (affected && *affected) ? atoi(affected) : 0;
}

QByteArray Connection::preparedName(const QByteArray& key, const QByteArray& text,
                                    const BoundValues& values, const QString& sql) {
    if (const auto found = prepared_.find(key); found != prepared_.end())
        return found->second;
    const QByteArray name = "cq_plan_" + QByteArray::number(++preparedCount);
    ResultPtr r(PQprepare(conn, name.constData(), text.constData(), int(values.types.size()),
                          values.types.data()));
    if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        fail(r.get(), sql);
    prepared_.emplace(key, name);
    return name;
}

void Connection::stream(const QString& sql, const BoundValues& values,
                        const std::function<void(const PGresult*)>& onHeader,
                        const std::function<void(const PGresult*)>& onRow, bool reusePlan) {
    const QByteArray text = sql.toUtf8();
    const QByteArray key = reusePlan ? planKey(text, values) : QByteArray();
    for (bool retried = false;; retried = true) {
        const int sent =
            reusePlan
                ? PQsendQueryPrepared(conn, preparedName(key, text, values, sql).constData(),
                                      int(values.values.size()), values.values.data(), nullptr,
                                      nullptr, 0)
                : PQsendQueryParams(conn, text.constData(), int(values.values.size()),
                                    values.types.data(), values.values.data(), nullptr, nullptr, 0);
        if (!sent)
            fail(nullptr, sql);
        PQsetSingleRowMode(conn);

        // Drain every result even after an error so the connection stays usable.
        ResultPtr failure;
        bool headerSeen = false;
        while (PGresult* raw = PQgetResult(conn)) {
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
        // A session reset or DEALLOCATE dropped the prepared statement:
        // prepare it again, unless the failure aborted a transaction.
        if (failure && reusePlan && !retried && isMissingStatement(failure.get()) &&
            PQtransactionStatus(conn) == PQTRANS_IDLE) {
            prepared_.erase(key);
            continue;
        }
        if (failure)
            fail(failure.get(), sql);
        if (!headerSeen)
            throw Error(QStringLiteral("The statement returned no result set"), {}, sql);
        return;
    }
}

Database::Database(QObject* parent)
    : QObject(parent) {}

Database::~Database() {
    for (Query* q : datasets_)
        q->detachFromDatabase();
    conn_.reset();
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
        throw Error(message.isEmpty() ? QStringLiteral("Unable to connect to %1").arg(server)
                                      : message);
    }
    PQsetNoticeProcessor(conn->conn, quietNotices, nullptr);
    conn_ = std::move(conn);
    adopted_ = false;
    if (afterConnect)
        afterConnect(*this);
}

void Database::close() {
    closeDatasets();
    conn_.reset();
    adopted_ = false;
}

void Database::adopt(Handle hostSession) {
    if (!hostSession)
        throw Error(QStringLiteral("Invalid database handle"));
    close();
    auto conn = std::make_unique<Connection>();
    conn->conn = static_cast<PGconn*>(hostSession);
    conn->owned = false;
    if (PQstatus(conn->conn) != CONNECTION_OK)
        throw ConnectionLost(QString::fromUtf8(PQerrorMessage(conn->conn)).trimmed());
    conn_ = std::move(conn);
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

bool Database::transactionFailed() const {
    return connected() && PQtransactionStatus(conn_->conn) == PQTRANS_INERROR;
}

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
    // A new server session: whatever the old one was set up with is gone.
    if (afterConnect)
        afterConnect(*this);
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
