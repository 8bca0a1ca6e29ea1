#pragma once

// Pieces the block dialogs share: the code lookup button, the description
// caption and the text of a failure for the user.

#include <QString>

#include <exception>

class QLabel;
class QToolButton;
class QWidget;

namespace bloqueio {

// A small flat button with a magnifier that takes no focus.
QToolButton* botaoPesquisa(const QString& nome, QWidget* parent);
// A bold navy caption for the description of a code.
QLabel* textoDescricao(const QString& nome, QWidget* parent);

// The server's message of an error as the user reads it: its primary text,
// without the severity prefix and the routine's call stack.
QString textoDoErro(const std::exception& erro);

} // namespace bloqueio
