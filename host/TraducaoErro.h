#pragma once

#include <QString>

#include <exception>

// What a user reads for an error. The server holds the one table of texts
// for users (pkg_erro.mensagem_erro): every box that shows an error asks it
// through here, the error dialog and the write dialogs alike.
struct TextoDoErro {
    QString texto;
    // The server could not be asked because the connection is gone.
    bool conexaoPerdida = false;
};

// The error's own message text (the server's whole report for db::Error).
QString mensagemTecnica(const std::exception& erro);
// Its primary message line: what is shown when the server cannot be asked.
QString mensagemPrimaria(const std::exception& erro);

// The server's Portuguese sentence for a raw report. Inside a failed
// transaction it rolls back first (its writes are lost already); inside a
// healthy one a savepoint keeps a failing translation from spoiling it.
TextoDoErro traduzMensagem(const QString& mensagem, const QString& primaria);
TextoDoErro traduzErro(const std::exception& erro);
