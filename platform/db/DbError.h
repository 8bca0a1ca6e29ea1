#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Every error of the statement layer. The text is the server's whole message as
// libpq gives it (primary text, detail, hint, context) or the layer's own.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const QString& sqlState = {},
                   const QString& statement = {})
        : std::runtime_error(message.toStdString())
        , message_(message)
        , sqlState_(sqlState)
        , statement_(statement) {}
    const QString& message() const { return message_; }
    const QString& sqlState() const { return sqlState_; }
    const QString& statement() const { return statement_; }

private:
    QString message_;
    QString sqlState_;
    QString statement_;
};

using DbError = Error;

// The server connection broke: the session, its transaction and its
// session-private rows are gone.
class ConnectionLost : public Error {
public:
    using Error::Error;
};

// The statement was cancelled because the program asked for it
// (Database::cancel); the session stays usable.
class Cancelled : public Error {
public:
    using Error::Error;
};

} // namespace db
