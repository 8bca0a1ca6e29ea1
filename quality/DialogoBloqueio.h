#pragma once

// Pieces the block dialogs share: the code lookup button, the description
// caption and the operation their code fields look up by.

#include "platform/db/Variant.h"
#include "quality/Operacao.h"

#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace bloqueio {

// A small flat button with a magnifier that takes no focus.
QToolButton* botaoPesquisa(const QString& nome, QWidget* parent);
// A bold navy caption for the description of a code.
QLabel* textoDescricao(const QString& nome, QWidget* parent);

// The value of a code field's statement parameter in a dialog of `operacao`:
// only :TIPO_OPERACAO, the operation's code (reasons are of one operation).
db::Variant parametroDaOperacao(const QString& parametro, Operacao operacao);

} // namespace bloqueio
