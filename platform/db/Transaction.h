#pragma once

#include <QString>

namespace db {

class Database;

// A scope guard for a transaction: it begins on construction, commits on
// commit(), and rolls back in its destructor otherwise, also on an exception.
// Inside a transaction that is already open it is a savepoint of that one, so
// a routine may guard its own writes whoever called it:
//     db::Transaction tx(Data_Base());
//     step1.execSql();
//     step2.execSql();
//     tx.commit();
class Transaction {
public:
    explicit Transaction(Database& database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws TransactionAborted, after rolling back, when a statement inside
    // failed: the server would otherwise answer COMMIT with a silent rollback.
    void commit();
    void rollback();
    bool active() const { return active_; }
    bool nested() const { return !savepoint_.isEmpty(); }

private:
    Database& database_;
    QString savepoint_; // empty: this guard owns the whole transaction
    bool active_ = false;
};

} // namespace db
