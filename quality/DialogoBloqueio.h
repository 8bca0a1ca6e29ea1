#pragma once

// Pieces the block dialogs share: the code lookup button, the description
// caption and the operation their code fields look up by.

#include "platform/db/Variant.h"
#include "quality/Operacao.h"

#include <QString>

class QLabel;
class QToolButton;
class QWidget;
class TDBText;

namespace db {
class Query;
}

namespace bloqueio {

// A small flat button with a magnifier that takes no focus.
QToolButton* botaoPesquisa(const QString& nome, QWidget* parent);
// A bold navy caption for the description of a code.
QLabel* textoDescricao(const QString& nome, QWidget* parent);
// The same look, showing `campo` of the dialog's record.
TDBText* textoDoRegistro(const QString& nome, db::Query* fonte, const QString& campo,
                         QWidget* parent);
// The button-face colour of a field the user cannot change.
void fundoDeBotao(QWidget* campo);

// The value of a code field's statement parameter in a dialog of `operacao`:
// only :TIPO_OPERACAO, the operation's code (reasons are of one operation).
db::Variant parametroDaOperacao(const QString& parametro, Operacao operacao);

} // namespace bloqueio
