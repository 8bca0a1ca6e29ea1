/*
 * Edits SQL kept as a list of lines, using marker comments to find where the condition and the
 * sort belong. A search turns operator, typed value and case option into a comparison and a column
 * expression, and comCondicao puts the finished line after its marker. Typed values travel as a
 * bound parameter, while column names enter the text as quoted identifiers. The functions keep no
 * state between calls and return new values.
 */
#include "common/C_PesquisaComum.h"

namespace pesquisa {

// A result of 0 can also mean that the marker is on the first line; callers can't tell the two
// apart.
int linhaDoMarcador(const QStringList& linhas, const QString& marcador) {
    for (int i = int(linhas.size()) - 1; i >= 0; --i)
        if (linhas[i].contains(marcador))
            return i;
    return 0;
}

// For example, A"B becomes "A""B", so a quote inside the name can't end the identifier early.
QString identificador(const QString& nome) {
    QString dobrado = nome;
    dobrado.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + dobrado + QLatin1Char('"');
}

QString maiusculasAZ(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

QString minusculasAZ(const QString& texto) {
    QString r = texto;
    for (QChar& c : r)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() - 'A' + 'a');
    return r;
}

// Cuts code units from 0 to 32, so tabs and line breaks go too, and inner blanks stay. Text made
// only of blanks ends with inicio equal to fim and gives an empty string.
QString aparado(const QString& texto) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && texto[inicio].unicode() <= ' ')
        ++inicio;
    while (fim > inicio && texto[fim - 1].unicode() <= ' ')
        --fim;
    return texto.mid(inicio, fim - inicio);
}

bool ehRowId(const QString& nomeCampo) {
    return nomeCampo.toUpper() == QLatin1String("ROWID");
}

// The value is trimmed before the percent signs are added, so " abc " with "Iniciado" binds abc%,
// not a pattern with blanks in it.
Comparacao predicado(const QString& operador, const QString& valor) {
    const QString v = aparado(valor);
    const QString p = QLatin1Char(':') + ParametroValor;
    const QString percent = QStringLiteral("%");
    if (operador == QLatin1String("Contendo"))
        return {QStringLiteral("LIKE ") + p, percent + v + percent, true};
    if (operador == QLatin1String("Iniciado"))
        return {QStringLiteral("LIKE ") + p, v + percent, true};
    if (operador == QLatin1String("Finalizado"))
        return {QStringLiteral("LIKE ") + p, percent + v, true};
    static const QStringList comparacoes{"=", "<", "<=", ">", ">=", "<>"};
    // Only the fixed list reaches the statement's text.
    const QString op = comparacoes.contains(operador) ? operador : QStringLiteral("=");
    return {op + QLatin1Char(' ') + p, v, false};
}

QString valorPorCaixa(const QString& texto, Caixa caixa) {
    switch (caixa) {
    case Caixa::Maiusculas:
        return maiusculasAZ(texto);
    case Caixa::Minusculas:
        return minusculasAZ(texto);
    case Caixa::Identico:
        break;
    }
    return texto;
}

QString expressaoColuna(const QString& coluna, db::Variant::Kind tipo, Caixa caixa, bool like) {
    QString expressao = identificador(coluna);
    // An exact-case "=" on a number or date compares the bare column. A date in upper case becomes
    // Upper(to_char("X", 'DD/MM/YYYY')), and a number in lower case Lower(CAST("X" AS text)).
    const bool precisaTexto = like || caixa != Caixa::Identico;
    if (precisaTexto && tipo == db::Variant::Kind::DateTime)
        expressao = QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(expressao);
    else if (precisaTexto && tipo != db::Variant::Kind::Text)
        expressao = QStringLiteral("CAST(%1 AS text)").arg(expressao);
    switch (caixa) {
    case Caixa::Maiusculas:
        return QStringLiteral("Upper(%1)").arg(expressao);
    case Caixa::Minusculas:
        return QStringLiteral("Lower(%1)").arg(expressao);
    case Caixa::Identico:
        break;
    }
    return expressao;
}

QStringList comCondicao(QStringList linhas, const QString& linhaWhere) {
    const int w = linhaDoMarcador(linhas, MarcadorWhere);
    const int o = linhaDoMarcador(linhas, MarcadorOrderBy);
    if (o > w)
        linhas.remove(w, o - w); // the marker and the previous condition
    linhas.insert(w, MarcadorWhere);
    linhas.insert(w + 1, linhaWhere);
    return linhas;
}

// The lines must contain the ORDER BY marker: position 0 would keep none of the statement before
// it.
QStringList comOrdem(QStringList linhas, const QString& coluna) {
    const int o = linhaDoMarcador(linhas, MarcadorOrderBy);
    linhas = linhas.mid(0, o);
    linhas << MarcadorOrderBy << QStringLiteral("ORDER BY ") + identificador(coluna);
    return linhas;
}

} // namespace pesquisa
