#pragma once

// Pieces the block dialogs share: the code lookup button and the description
// caption.

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace bloqueio {

// A small flat button with a magnifier that takes no focus.
QToolButton* botaoPesquisa(const QString& nome, QWidget* parent);
// A bold navy caption for the description of a code.
QLabel* textoDescricao(const QString& nome, QWidget* parent);

} // namespace bloqueio
