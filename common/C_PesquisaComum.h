#pragma once

#include "platform/ui/WaitCursor.h"

// Statement editing shared by the search dialogs: the two marker lines, the
// search condition with its bound value, the ORDER BY line of a title click.

#include "platform/db/Variant.h"

#include <QString>
#include <QStringList>

// How a search dialog shows itself: the list alone, or the list with the search panel.
enum pgStyle { pgSingle, pgWordSearch };

namespace pesquisa {

inline const QString MarcadorWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString MarcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// The bound parameter that carries the typed value of a search.
inline const QString ParametroValor = QStringLiteral("VALOR_PESQUISA");

// The last line that contains the marker; 0 when none does.
int linhaDoMarcador(const QStringList& linhas, const QString& marcador);

// A column name as an identifier: in double quotes, inner double quotes doubled.
QString identificador(const QString& nome);

// Upper- or lower-cases the letters a to z only; accented letters stay as typed.
QString maiusculasAZ(const QString& texto);
QString minusculasAZ(const QString& texto);
// Removes leading and trailing blanks and control characters.
QString aparado(const QString& texto);

bool ehRowId(const QString& nomeCampo);

enum class Caixa { Maiusculas, Minusculas, Identico };

// The comparison that follows the column expression, and the value bound to it.
struct Comparacao {
    QString sql;   // e.g. "LIKE :VALOR_PESQUISA"
    QString valor; // e.g. "%abc%"
    bool like = false;
};
Comparacao predicado(const QString& operador, const QString& valor);

// The value as the case option gives it to the database.
QString valorPorCaixa(const QString& texto, Caixa caixa);

// The column side of the condition. Text columns read Upper("X"), Lower("X")
// or "X"; other columns are turned into text first where the comparison
// needs text (the case functions and LIKE), dates as dd/mm/yyyy.
QString expressaoColuna(const QString& coluna, db::Variant::Kind tipo, Caixa caixa, bool like);

// Replaces the condition after the WHERE marker (an ORDER BY line stays).
QStringList comCondicao(QStringList linhas, const QString& linhaWhere);
// Replaces everything from the ORDER BY marker on with an ascending sort by the column.
QStringList comOrdem(QStringList linhas, const QString& coluna);

// The hourglass while a statement runs, restored however the block ends.
using CursorAmpulheta = ui::WaitCursor;

} // namespace pesquisa
