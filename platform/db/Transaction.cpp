#include "platform/db/Transaction.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace db {

namespace {

int savepointCounter = 0;

} // namespace

Transaction::Transaction(Database& database)
    : database_(database) {
    database_.ensureOpen();
    if (database_.inTransaction()) {
        savepoint_ = QStringLiteral("cq_sp_%1").arg(++savepointCounter);
        database_.execute(QStringLiteral("SAVEPOINT ") + savepoint_);
    } else {
        database_.startTransaction();
    }
    active_ = true;
}

Transaction::~Transaction() {
    if (!active_)
        return;
    try {
        rollback();
    } catch (const std::exception&) {
        // The error that brought us here is the one to report; a connection
        // that is gone has rolled back by itself.
    }
}

void Transaction::commit() {
    if (!active_)
        throw Error(QStringLiteral("No transaction is active"));
    if (!database_.inTransaction() || database_.transactionFailed()) {
        rollback();
        throw TransactionAborted(
            QStringLiteral("A transação foi desfeita por um erro anterior; nada foi gravado."),
            QStringLiteral("25P02"));
    }
    active_ = false;
    if (nested())
        database_.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    else
        database_.commit();
}

void Transaction::rollback() {
    if (!active_)
        return;
    active_ = false;
    // Someone else may already have ended the whole transaction.
    if (!database_.inTransaction())
        return;
    if (nested())
        database_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
    else
        database_.rollback();
}

} // namespace db
