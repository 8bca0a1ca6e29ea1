#pragma once

#include "platform/db/Variant.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct pg_cancel; // libpq's cancel handle; only platform/db sees libpq

namespace db {

class Query;
struct Statement;
struct Connection;

// An opaque connection handle: a host's open session handed over to the module.
using Handle = void*;

// The connection every statement of the module runs on. It either adopts a
// host's open session, which it never closes, or logs in by itself from its
// parameter list and then runs its after-connect event.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    QString databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name) { databaseName_ = name; }

    // "NAME=value" lines. The login reads SERVER NAME (a service name, a socket
    // folder or a whole connection string), USER NAME, PASSWORD and CONNECT
    // TIMEOUT (seconds; empty: libpq's own).
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& lines); // only while closed
    QString paramValue(const QString& name) const;
    bool hasParam(const QString& name) const;

    bool connected() const;
    void open();  // own login, then afterConnect
    void close(); // closes the attached datasets first; never closes an adopted session
    void adopt(Handle hostSession);
    void release();
    Handle handle() const;
    bool adopted() const { return adopted_; }

    // Prefer db::Transaction, which cannot leave a transaction open.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // An earlier statement failed: the transaction accepts only a rollback.
    bool transactionFailed() const;

    // Connects the same handle again after the connection was lost (an adopted
    // one too, so the host's handle works again), then runs afterConnect,
    // since the new server session has none of the old one's settings.
    void reconnect();

    const std::vector<Query*>& datasets() const { return datasets_; }
    void closeDatasets();

    // Runs before the module's own login (a check of the site's settings); an
    // exception stops the login and reaches the statement that caused it.
    std::function<void(Database&)> beforeConnect;
    // Runs after the module's own login; an exception leaves the connection open
    // and reaches the statement that caused the login.
    std::function<void(Database&)> afterConnect;

    // Runs about every 50 ms on the statement's own thread while a statement
    // waits for the server or its rows arrive, with the time since it was
    // sent: the place to keep a window alive and offer to cancel. No
    // statement may run from inside it.
    std::function<void(std::chrono::milliseconds waited)> onWait;
    // Asks the server to cancel the statement running on this connection; the
    // statement then fails with Cancelled and the session stays usable. Safe
    // from any thread and from onWait. False when there is nothing to cancel
    // or the request could not be sent.
    bool cancel();

    // Used by Query.
    void ensureOpen();
    Connection& connection();
    void attach(Query* q);
    void detach(Query* q);

    // Runs one statement without result rows (utility for setup code).
    int execute(const QString& sql);

private:
    void takeConnection(std::unique_ptr<Connection> conn);
    void dropConnection();

    QString databaseName_;
    QStringList params_;
    std::unique_ptr<Connection> conn_;
    std::atomic<bool> cancelRequested_{false};
    std::mutex cancelMutex_;
    struct CancelDeleter {
        void operator()(::pg_cancel* c) const;
    };
    std::unique_ptr<::pg_cancel, CancelDeleter> cancelHandle_;
    bool adopted_ = false;
    std::vector<Query*> datasets_;
};

} // namespace db
