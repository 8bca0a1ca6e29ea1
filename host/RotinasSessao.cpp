/*
 * Fetches session facts from the server with a new query per call and keeps nothing between calls,
 * so a routine that reaches Data_Base() throws db::Error while no data module exists.
 */
#include "host/RotinasSessao.h"

#include "host/U_Datamodule_Library.h"
#include "platform/db/Query.h"

using db::Variant;

QString MaiusculasAscii(const QString& texto) {
    QString resultado = texto;
    // Subtracting 32 takes 'a' (97) to 'A' (65), so "São José" becomes "SãO JOSé".
    for (QChar& c : resultado)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return resultado;
}

QString LeParametrosBDE() {
    db::Query q(Data_Base());
    q.setSql({QStringLiteral(
        "select * from norda.norda_session where name like '*BDE*%' order by n_value")});
    q.open();
    QString linhas;
    for (q.first(); !q.eof(); q.next()) {
        const QString nome = q.field(QStringLiteral("name")).asString();
        // The marker is cut out of the name: "*BDE*USER NAME" with the value "x" becomes "USER
        // NAME=x".
        linhas += QString(nome).remove(QStringLiteral("*BDE*")) + QLatin1Char('=') +
                  q.field(QStringLiteral("c_value")).asString() + QLatin1Char('\n');
    }
    q.close();
    // The delete waits until the whole text is built, so a read that throws leaves the rows for
    // another call.
    q.setSql({QStringLiteral("delete from norda.norda_session where name like '*BDE*%'")});
    q.execSql();
    return linhas;
}

double DataHoraServidor() {
    db::Query q(Data_Base());
    q.setSql({QStringLiteral("SELECT NORDA.SYSDATE() \"Data\" FROM DUAL")});
    q.open();
    return db::toDays(q.field(QStringLiteral("Data")).asDateTime());
}

QString NomeEmpresa(double codigo) {
    // Zero and negative codes get the fixed label without a query.
    if (codigo <= 0)
        return QStringLiteral("<Todas>");
    db::Query q(Data_Base());
    q.setSql({QStringLiteral(
        "select RAZAO_SOCIAL NOME from NORDA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa")});
    q.param(QStringLiteral("empresa")).setFloat(codigo);
    q.open();
    return MaiusculasAscii(q.field(QStringLiteral("NOME")).asString());
}

Variant EmpresaAtual() {
    db::Query q(Data_Base());
    q.setSql({QStringLiteral("select PKG_NORDA.Get_Empresa() EMPRESA from dual")});
    q.open();
    return Variant(q.field(QStringLiteral("EMPRESA")).asInteger());
}
