#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Every error of the statement layer. The text is the server's whole message as
// libpq gives it (primary text, detail, hint, context) or the layer's own; the
// primary text alone is kept for when the server cannot be asked to explain it.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& sqlState = {},
                   const QString& statement = {}, const QString& primary = {})
        : std::runtime_error(message.toStdString())
        , message_(message)
        , sqlState_(sqlState)
        , statement_(statement)
        , primary_(primary) {}
    const QString& message() const { return message_; }
    const QString& sqlState() const { return sqlState_; }
    const QString& statement() const { return statement_; }
    // The server's primary message line, else the first line of message().
    QString primary() const;

private:
    QString message_;
    QString sqlState_;
    QString statement_;
    QString primary_;
};

using DbError = Error;

// The server connection broke (class 08, the server ending the session with
// 57P0x, or the socket died under a statement):
// the session, its transaction and its session-private rows are gone.
class ConnectionLost : public Error {
public:
    using Error::Error;
};

// 57014 after the program asked for it (Database::cancel): the statement
// stopped, and the session stays usable.
class Cancelled : public Error {
public:
    using Error::Error;
};

// 25P02: an earlier statement failed; the transaction only accepts a rollback.
class TransactionAborted : public Error {
public:
    using Error::Error;
};

// 40001: the transaction lost against a concurrent one and may simply run again.
class SerializationFailure : public Error {
public:
    using Error::Error;
};

// 40P01: chosen as a deadlock victim; like a serialization failure, run it again.
class Deadlock : public SerializationFailure {
public:
    using SerializationFailure::SerializationFailure;
};

// 55P03: a row or table lock was not granted (NOWAIT or lock_timeout).
class LockNotAvailable : public Error {
public:
    using Error::Error;
};

// Class 23: a key, reference, check or not-null constraint refused the write.
class IntegrityViolation : public Error {
public:
    using Error::Error;
};

// QC001: the module layer's accounting check refused a block movement dated
// in a closed accounting period (its message starts with "CTB_ONLINE:").
class ClosedAccountingPeriod : public Error {
public:
    using Error::Error;
    static constexpr char Code[] = "QC001";
};

// Throws the error type that the SQLSTATE (or a broken connection) calls for.
[[noreturn]] void raise(const QString& message, const QString& sqlState,
                        const QString& statement = {}, const QString& primary = {},
                        bool connectionBroken = false);

} // namespace db
