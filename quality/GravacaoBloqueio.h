#pragma once

// How the block dialogs write: one server routine per operation in a
// transaction of its own, under a token made for that write, and what the
// user is told when it fails.

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace db {
class Query;
}

namespace bloqueio {

// Runs `preparar` (it binds the statement), then `operacao` in a transaction
// of its own and commits; true once stored. `operacao` calls a block routine
// with the parameter :ID_OPERACAO, which gets a new token: the routine stores
// it with what it writes.
//
// A lost connection, before, during or after the COMMIT, is no failure yet:
// the user is offered to reconnect, the server is asked whether the token
// was stored, and the user is told in Portuguese whether the operation was
// stored (true), was not (false; the box starts with `falha`, the dialog's
// first line of a failure), or could not be confirmed (false). Any other
// error leaves, rolled back.
bool gravar(QWidget* janela, const QString& falha, db::Query& operacao,
            const std::function<void()>& preparar);

// The box of a failed write: the dialog's first line, then the error as the
// user reads it (translated by the server, as the error dialog does).
void informarFalha(QWidget* janela, const QString& falha, const std::exception& erro);

} // namespace bloqueio
