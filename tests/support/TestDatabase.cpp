/*
 * Creates a PostgreSQL database for a test by cloning a template under a random name, and drops it
 * on destruction. Host, user names and role credentials come from a key=value file that
 * CQ_PG_STATE points to. Creating and dropping go through superuser sessions on the postgres
 * database, while the connection strings name the clone.
 */
#include "tests/support/TestDatabase.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QHash>
#include <QThread>
#include <QUuid>

#include <stdexcept>

namespace {

// Parsed on the first call and then shared; a throw leaves the static unset, so the next call
// reads the file again.
const QHash<QString, QString>& stateValues() {
    static const QHash<QString, QString> values = [] {
        QHash<QString, QString> v;
        QFile f(QString::fromLocal8Bit(qgetenv("CQ_PG_STATE")));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("CQ_PG_STATE names no readable state file: run through ctest");
        for (const QByteArray& line : f.readAll().split('\n')) {
            // Only the first '=' splits, so "A=b=c" gives A the value "b=c"; blank lines and empty
            // keys are skipped.
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                v.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        return v;
    }();
    return values;
}

QString quoted(const QString& identifier) {
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// A session cannot drop the database it is connected to, hence the connection to postgres.
void runOnMaintenance(const QString& sql) {
    db::Database super;
    super.setParams({QStringLiteral("SERVER NAME=host=%1 dbname=postgres")
                         .arg(TestDatabase::state("CQ_PG_HOST")),
                     QStringLiteral("USER NAME=%1").arg(TestDatabase::state("CQ_PG_SUPERUSER"))});
    super.open();
    super.execute(sql);
}

} // namespace

// An unknown key yields an empty string, not an error.
QString TestDatabase::state(const QString& key) {
    return stateValues().value(key);
}

TestDatabase::TestDatabase()
    : name_(QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16)) {
    // Two clones of one template at the same moment can collide; try again.
    for (int attempt = 1;; ++attempt) {
        try {
            runOnMaintenance(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                 .arg(quoted(name_), quoted(state("CQ_PG_TEMPLATE"))));
            return;
        } catch (const std::exception& e) {
            // Failures 1 to 4 wait 300, 600, 900 and 1200 ms; the fifth is rethrown.
            if (attempt == 5) {
                qWarning("cannot create the test database: %s", e.what());
                throw;
            }
            QThread::msleep(300 * attempt);
        }
    }
}

// FORCE ends sessions still open on the clone, which would block the drop. Exceptions stop here
// because one leaving a destructor terminates the process.
TestDatabase::~TestDatabase() {
    try {
        runOnMaintenance(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quoted(name_)));
    } catch (...) {
    }
}

QString TestDatabase::conninfo(const QString& user) const {
    return QStringLiteral("host=%1 dbname=%2 user=%3")
        .arg(state("CQ_PG_HOST"), name_, user.isEmpty() ? state("CQ_PG_USER") : user);
}

QStringList TestDatabase::loginParams(const QString& user) const {
    return {QStringLiteral("SERVER NAME=host=%1 dbname=%2").arg(state("CQ_PG_HOST"), name_),
            QStringLiteral("USER NAME=%1").arg(user.isEmpty() ? state("CQ_PG_USER") : user)};
}

void TestDatabase::enableRole(db::Database& session) {
    db::Query q(session);
    q.setSql({QStringLiteral("SELECT NORDA.HABILITA_PAPEL(:papel, :senha) FROM DUAL")});
    q.param(QStringLiteral("papel")).setText(state("CQ_ROLE_NAME"));
    q.param(QStringLiteral("senha")).setText(state("CQ_ROLE_PASSWORD"));
    q.open();
}

// Each call opens a new session, so temporary tables and SET values do not carry over.
void TestDatabase::superExec(const QString& sql) const {
    db::Database super;
    super.setParams(loginParams(state("CQ_PG_SUPERUSER")));
    super.open();
    super.execute(sql);
}
