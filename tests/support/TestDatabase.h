#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// A fresh database cloned from the tests' template, dropped again at the end.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return name_; }
    // A libpq connection string for this database, by default as the plant user.
    QString conninfo(const QString& user = {}) const;
    // The module's login parameter lines for this database.
    QStringList loginParams(const QString& user = {}) const;
    // Runs SQL as the superuser (set-up that the plant user has no right to).
    void superExec(const QString& sql) const;

    // A value of the fixture's state file (CQ_PG_HOST, CQ_ROLE_PASSWORD, ...).
    static QString state(const QString& key);
    // Passes the application role gate on an open session, as the ERP does
    // at its login; until then the plant user reads no ERP row.
    static void enableRole(db::Database& session);

private:
    QString name_;
};
