#pragma once

// Pieces the block dialogs share: the code lookup button, the description
// caption, the text of a failure for the user and the transaction of a write.

#include <QString>

#include <exception>

class QLabel;
class QToolButton;
class QWidget;

namespace db {
class Database;
}

namespace bloqueio {

// A small flat button with a magnifier that takes no focus.
QToolButton* botaoPesquisa(const QString& nome, QWidget* parent);
// A bold navy caption for the description of a code.
QLabel* textoDescricao(const QString& nome, QWidget* parent);

// The server's message of an error as the user reads it: without the
// severity prefix and without the routine's call stack; DETAIL and HINT stay.
QString textoDoErro(const std::exception& erro);

// One transaction on a connection: rolled back when it goes out of scope
// without commit().
class Transacao {
public:
    explicit Transacao(db::Database& base);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;
    void commit();

private:
    db::Database& base_;
    bool encerrada_ = false;
};

} // namespace bloqueio
