/*
 * Looks up single values, writes and clears NORDA.CLAUSULA_IN, switches marked sections of SQL
 * text on and off, and works out the station's name. For the table, the kind of a value picks the
 * column it goes to; the writers only add rows under a key, and LimpaClausulaIn takes them away.
 * The section routines all go through AlternaSecoesSQL, which relies on TrocaTexto, and differ in
 * whether they handle a string or a query. Nothing is kept between calls except what is in the
 * database.
 */
#include "common/Rotinas.h"

#include "host/U_Datamodule_Library.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSysInfo>

using db::Variant;

Variant BuscaValor(const QString& tabela, const QString& campo, const QString& campoChave,
                   const QString& condicao, const Variant& valorChave) {
    // Table, column and key column are the program's own names and the
    // condition is built from numbers; the typed key always travels bound.
    QStringList sql{QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabela +
                    QStringLiteral(" WHERE ") + campoChave + QStringLiteral(" = :1")};
    // The parentheses keep an OR in the condition from reaching past the key: "A = 1 OR A = 2"
    // still applies only to rows with that key.
    if (!condicao.isEmpty())
        sql << QStringLiteral("AND (") + condicao + QLatin1Char(')');
    db::Query q(Data_Base());
    q.setSql(sql);
    q.param(QStringLiteral("1")).setText(valorChave.toString());
    q.open();
    // No match gives a null Variant. With several matches only the first row counts, and the
    // statement sets no order.
    if (q.isEmpty())
        return Variant::null();
    return q.field(0).value();
}

// A key that is used again has to be emptied here first, or its old values stay mixed with the new
// ones.
void LimpaClausulaIn(int chave) {
    db::Query q(Data_Base());
    q.setSql({QStringLiteral("DELETE FROM NORDA.CLAUSULA_IN WHERE CHAVE = :Chave")});
    q.param(QStringLiteral("Chave")).setInteger(chave);
    q.execSql();
}

namespace {

// The numeric values index the array of lists in the bulk GravaClausulaIn, so they must start at 0
// and stay within its size of three.
enum class ColunaClausula { Numero, Data, Caracter };

ColunaClausula colunaDe(const Variant& valor) {
    using K = Variant::Kind;
    switch (valor.kind()) {
    case K::SmallInt:
    case K::Integer:
    case K::Byte:
    case K::Single:
    case K::Double:
    case K::Currency:
        return ColunaClausula::Numero;
    case K::DateTime:
        return ColunaClausula::Data;
    case K::Text:
        return ColunaClausula::Caracter;
    default:
        throw db::Error(QStringLiteral("Tipo de dado inválido!"));
    }
}

// One element of an array literal, quoted: text may hold commas, braces and quotes.
QString elementoArray(const Variant& valor, ColunaClausula coluna) {
    QString texto;
    switch (coluna) {
    case ColunaClausula::Numero:
        // Seventeen significant digits bring a double back unchanged, and QString::number writes a
        // decimal point whatever the locale, as the numeric cast expects.
        texto = QString::number(valor.toDouble(), 'g', 17);
        break;
    case ColunaClausula::Data:
        texto = valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        break;
    case ColunaClausula::Caracter:
        texto = valor.toString();
        // Backslashes go first: the other way round, the backslash put before a quote would itself
        // be doubled and the quote would end the element early.
        texto.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        texto.replace(QLatin1Char('"'), QLatin1String("\\\""));
        break;
    }
    return QLatin1Char('"') + texto + QLatin1Char('"');
}

// UNNEST makes one row of each array element and repeats the key beside it, so a single text
// parameter carries the whole list.
const char* insercaoEmMassa(ColunaClausula coluna) {
    switch (coluna) {
    case ColunaClausula::Numero:
        return "INSERT INTO NORDA.CLAUSULA_IN (CHAVE, NUMERO) "
               "SELECT :CHAVE, UNNEST(CAST(:DADOS AS numeric[]))";
    case ColunaClausula::Data:
        return "INSERT INTO NORDA.CLAUSULA_IN (CHAVE, DATA) "
               "SELECT :CHAVE, UNNEST(CAST(:DADOS AS timestamp(0)[]))";
    case ColunaClausula::Caracter:
        break;
    }
    return "INSERT INTO NORDA.CLAUSULA_IN (CHAVE, CARACTER) "
           "SELECT :CHAVE, UNNEST(CAST(:DADOS AS text[]))";
}

} // namespace

void GravaClausulaIn(int chave, const Variant& valor) {
    // Holds the column name with the parenthesis that closes the column list opened in the fixed
    // text below.
    QString coluna;
    switch (colunaDe(valor)) {
    case ColunaClausula::Numero:
        coluna = QStringLiteral("NUMERO ) ");
        break;
    case ColunaClausula::Data:
        coluna = QStringLiteral("DATA )");
        break;
    case ColunaClausula::Caracter:
        coluna = QStringLiteral("CARACTER ) ");
        break;
    }
    db::Query q(Data_Base());
    q.setSql({QStringLiteral("INSERT INTO NORDA.CLAUSULA_IN ( CHAVE , "), coluna,
              QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    q.param(QStringLiteral("CHAVE")).setInteger(chave);
    q.param(QStringLiteral("DADOS")).setText(valor.toString());
    q.execSql();
}

void GravaClausulaIn(int chave, const std::vector<Variant>& valores) {
    // Every value is checked before anything reaches the server.
    QStringList elementos[3];
    // Sorts the values by column: 1, 2 and "a" give two elements for NUMERO, one for CARACTER and
    // none for DATA, hence two inserts. An unsupported kind throws here, while the transaction is
    // not yet open.
    for (const Variant& valor : valores) {
        const ColunaClausula coluna = colunaDe(valor);
        elementos[int(coluna)] << elementoArray(valor, coluna);
    }
    db::Transaction tx(Data_Base());
    for (ColunaClausula coluna :
         {ColunaClausula::Numero, ColunaClausula::Data, ColunaClausula::Caracter}) {
        const QStringList& lista = elementos[int(coluna)];
        if (lista.isEmpty())
            continue;
        db::Query q(Data_Base());
        q.setSqlText(QString::fromLatin1(insercaoEmMassa(coluna)));
        q.param(QStringLiteral("CHAVE")).setInteger(chave);
        q.param(QStringLiteral("DADOS"))
            .setText(QLatin1Char('{') + lista.join(QLatin1Char(',')) + QLatin1Char('}'));
        q.execSql();
    }
    // Reached only when every insert went through; an error leaves the function before it.
    tx.commit();
}

QString TrocaTexto(const QString& texto, const QString& procura, const QString& troca) {
    // An empty search text would match at every position without moving forward, and the loop
    // would never end.
    if (procura.isEmpty())
        return texto;
    QString result;
    qsizetype from = 0;
    for (qsizetype at = texto.indexOf(procura, from); at >= 0; at = texto.indexOf(procura, from)) {
        result += QStringView(texto).mid(from, at - from);
        result += troca;
        // The search resumes after the match, so inserted text is not searched again; replacing
        // ":" with "::" therefore ends.
        from = at + procura.size();
    }
    result += QStringView(texto).mid(from);
    return result;
}

QString AlternaSecoesSQL(QString s, const QStringList& secoes, bool ativar) {
    for (const QString& n : secoes) {
        const QString activeStart = QStringLiteral("/*") + n + QStringLiteral("(I)*/");
        const QString activeEnd = QStringLiteral("/*") + n + QStringLiteral("(F)*/");
        const QString inactiveStart = QStringLiteral("/*") + n + QStringLiteral("(R)");
        const QString inactiveEnd = n + QStringLiteral("(R)*/");
        const QString& find1 = ativar ? inactiveStart : activeStart;
        const QString& find2 = ativar ? inactiveEnd : activeEnd;
        const QString& put1 = ativar ? activeStart : inactiveStart;
        const QString& put2 = ativar ? activeEnd : inactiveEnd;
        for (;;) {
            // Each pass rewrites the first section found, so its marker no longer matches and the
            // next pass finds the following one. A section already in the wanted state is not
            // found and stays as it is.
            const qsizetype p1 = s.indexOf(find1);
            const qsizetype p2 = s.indexOf(find2);
            if (p1 < 0 || p2 < 0 || p2 < p1) // an end before its start is left alone
                break;
            const qsizetype end = p2 + find2.size();
            QString section = s.mid(p1, end - p1);
            section = TrocaTexto(section, find1, put1);
            section = TrocaTexto(section, find2, put2);
            // Colons are doubled while a section is off and halved when it returns: ":P" becomes
            // "::P" and a cast "::" becomes "::::", and both come back exactly.
            section = ativar ? TrocaTexto(section, QStringLiteral("::"), QStringLiteral(":"))
                             : TrocaTexto(section, QStringLiteral(":"), QStringLiteral("::"));
            s = s.left(p1) + section + s.mid(end);
        }
    }
    return s;
}

void AlternaFiltroSQL(db::Query& query, const QStringList& filtros, bool ativar) {
    query.setSqlText(AlternaSecoesSQL(query.sql().join(QLatin1Char('\n')), filtros, ativar));
}

// A section in `ativas` is switched on even when `todas` does not list it; sections in neither
// list keep their state.
void AplicaFiltrosSQL(db::Query& query, const QStringList& todas, const QStringList& ativas) {
    QStringList inativas;
    for (const QString& secao : todas)
        if (!ativas.contains(secao))
            inativas << secao;
    const QString texto = AlternaSecoesSQL(query.sqlText(), inativas, false);
    query.setSqlText(AlternaSecoesSQL(texto, ativas, true));
}

QString NomeEstacao() {
    const QString cliente = qEnvironmentVariable("ClientName");
    const QString aparado = cliente.trimmed();
    // The computer's name stands in when ClientName is missing, is one of these fixed texts, has
    // under four characters or contains a question mark or the character 0x00FF. "AB1" is thus
    // passed over, while "PC-07" is used.
    const bool usaComputador = aparado.isEmpty() || aparado == QLatin1String("Console") ||
                               aparado == QLatin1String("MS Sans Serif") || aparado.size() < 4 ||
                               cliente.contains(QLatin1Char('?')) ||
                               cliente.contains(QChar(0x00FF));
    const QString nome = usaComputador ? QSysInfo::machineHostName().left(15) : cliente;
    return MaiusculasAscii(nome);
}
