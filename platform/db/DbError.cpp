#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace db {

QString Error::primary() const {
    if (!primary_.isEmpty())
        return primary_;
    const QString first = message_.section(QLatin1Char('\n'), 0, 0).trimmed();
    // libpq's report starts with the severity, and in verbose mode the SQLSTATE.
    static const QRegularExpression prefix(
        QStringLiteral("^(?:ERROR|FATAL|PANIC):\\s+(?:[0-9A-Z]{5}:\\s+)?"));
    return QString(first).remove(prefix);
}

void raise(const QString& message, const QString& sqlState, const QString& statement,
           const QString& primary, bool connectionBroken) {
    const auto is = [&](const char* state) { return sqlState == QLatin1String(state); };
    // 57P0x: the server ends the session (an administrator, a shutdown, an
    // idle timeout), whether or not libpq has noticed the socket close yet.
    if (connectionBroken || sqlState.startsWith(QLatin1String("08")) ||
        sqlState.startsWith(QLatin1String("57P")))
        throw ConnectionLost(message, sqlState, statement, primary);
    if (is("25P02"))
        throw TransactionAborted(message, sqlState, statement, primary);
    if (is("40P01"))
        throw Deadlock(message, sqlState, statement, primary);
    if (is("40001"))
        throw SerializationFailure(message, sqlState, statement, primary);
    if (is("55P03"))
        throw LockNotAvailable(message, sqlState, statement, primary);
    if (is(ClosedAccountingPeriod::Code))
        throw ClosedAccountingPeriod(message, sqlState, statement, primary);
    if (sqlState.startsWith(QLatin1String("23")))
        throw IntegrityViolation(message, sqlState, statement, primary);
    throw Error(message, sqlState, statement, primary);
}

} // namespace db
