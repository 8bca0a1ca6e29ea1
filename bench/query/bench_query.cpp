// Opening a Query of 200,000 label rows (~30 columns) into the client cache,
// against psql copying the same statement's rows to /dev/null, in one run.
// Prints the time ratio (ours / psql) and the cache's bytes per row against
// the rows' own text size.

#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <algorithm>

namespace {

const char* const kStatement =
    "SELECT LE.ID_LOTE_ENTRADA, PR.CODIGO_PRODUTO, PR.DESCRICAO AS DESCRICAO_PRODUTO,"
    " LE.NUMERO_CAIXA, EA.DESCRICAO AS DESCRICAO_ENDERECO, CA.DESCRICAO AS DESCRICAO_CAMARA,"
    " LE.ID_PALLET, LE.ID_TABELA_PCP, LE.ID_ORDEM_VENDA, LE.DATA_PRODUCAO, LE.DATA_ABATE,"
    " LE.DATA_ETIQUETA, LE.PESO, COALESCE(LE.BLOQUEADO, 0) AS SITUACAO_BLOQUEIO, LE.EXPEDIDO,"
    " LE.CANCELADO, LE.LIBERADO_SAIDA, LE.ID_ITEM_PEDIDO_LOTE, LE.ID_ITEM_RECEPCAO_PRODUTO,"
    " LE.ID_ITEM_LOTE_DEVOLUCAO, LE.CODIGO_SIF, LE.ID_LINHA_PRODUCAO, LE.CODIGO_ALMOXARIFADO,"
    " AL.CODIGO_EMPRESA, LP.DESCRICAO AS DS_LINHA_PRODUCAO, LP.SIF, E.RAZAO_SOCIAL,"
    " LE.ID_RECEPCAO_ORIGEM, LE.ID_RASTREIO_ORIGEM, LE.ID_CAMARA"
    " FROM NORDA_PCP.LOTE_ENTRADA LE"
    " JOIN NORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = LE.SEQUENCIAL_PRODUTO"
    " JOIN NORDA_MAT.ALMOXARIFADO AL ON AL.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO"
    " LEFT JOIN NORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = AL.CODIGO_EMPRESA"
    " LEFT JOIN NORDA_PCP.LINHA_PRODUCAO LP ON LP.ID_LINHA_PRODUCAO = LE.ID_LINHA_PRODUCAO"
    " LEFT JOIN NORDA_MAT.CAMARA CA ON CA.ID_CAMARA = LE.ID_CAMARA"
    " LEFT JOIN NORDA_MAT.ENDERECO_ALMOXARIFADO EA"
    "   ON EA.ID_ENDERECO_ALMOXARIFADO = LE.ID_ENDERECO_ALMOXARIFADO"
    " ORDER BY LE.ID_LOTE_ENTRADA LIMIT 200000";

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(strlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

// psql's best of three, copying the rows out; also the size of their text.
double psqlSeconds(const QString& conninfo, qint64& textBytes) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("psql"),
                {"-X", "-q", "-d", conninfo, "-c",
                 QStringLiteral("\\copy (%1) to '/dev/null'").arg(kStatement)});
        p.waitForFinished(-1);
        best = std::min(best, t.nsecsElapsed() / 1e9);
        if (p.exitCode() != 0)
            qFatal("psql failed: %s", p.readAllStandardError().constData());
    }
    QProcess size;
    size.start(QStringLiteral("psql"), {"-X", "-q", "-d", conninfo, "-c",
                                        QStringLiteral("\\copy (%1) to stdout").arg(kStatement)});
    size.waitForFinished(-1);
    const QByteArray out = size.readAllStandardOutput();
    const qint64 separators = out.count('\t') + out.count('\n');
    textBytes = out.size() - separators;
    return best;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QString conninfo = qEnvironmentVariable("CQ_BENCH_CONNINFO");
    if (conninfo.isEmpty())
        qFatal("CQ_BENCH_CONNINFO is not set (run through make bench)");

    db::Database database;
    database.setParams({QStringLiteral("SERVER NAME=") + conninfo});
    database.open();

    double best = 1e9;
    int rows = 0;
    std::size_t cacheBytes = 0;
    long rssGrowthKb = 0;
    for (int i = 0; i < 3; ++i) {
        db::Query q(database);
        q.setSqlText(QString::fromLatin1(kStatement));
        const long before = statusKb("VmRSS:");
        QElapsedTimer t;
        t.start();
        q.open();
        best = std::min(best, t.nsecsElapsed() / 1e9);
        rows = q.recordCount();
        cacheBytes = q.cache().memoryUsed();
        rssGrowthKb = std::max(rssGrowthKb, statusKb("VmRSS:") - before);
    }
    qint64 textBytes = 0;
    const double psql = psqlSeconds(conninfo, textBytes);

    out << "query open: " << rows << " rows x 30 columns\n";
    out << "  ours (best of 3):  " << QString::number(best * 1000, 'f', 1) << " ms\n";
    out << "  psql \\copy to /dev/null (best of 3, with its start-up): "
        << QString::number(psql * 1000, 'f', 1) << " ms\n";
    out << "  ratio ours/psql:   " << QString::number(best / psql, 'f', 2) << " (goal <= 1.3)\n";
    out << "  rows' text size:   " << QString::number(double(textBytes) / rows, 'f', 1)
        << " bytes/row\n";
    out << "  cache:             " << QString::number(double(cacheBytes) / rows, 'f', 1)
        << " bytes/row, " << QString::number(double(cacheBytes) / textBytes, 'f', 2)
        << " x text (goal <= 2)\n";
    out << "  resident growth:   " << QString::number(rssGrowthKb * 1024.0 / rows, 'f', 1)
        << " bytes/row\n";
    return 0;
}
