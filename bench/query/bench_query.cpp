// Opening a Query of 200,000 label rows (~30 columns) into the client cache,
// against psql copying the same statement's rows out (COPY ... TO STDOUT into
// /dev/null) in one warm psql session, alternated, on a quiet core and with
// the other core kept busy. Prints wall and CPU medians with their spread, and
// the cache's bytes against the rows' own text size (a null counts 0 bytes).
// A third run, libpq's own batched fetch that keeps nothing, shows the floor
// under the client CPU that any cache built on libpq pays.

#include "bench/kit/BenchKit.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <libpq-fe.h>

namespace {

// Used as it stands by Query, inside COPY (...) and after DECLARE ... CURSOR FOR, so it must have
// no closing semicolon. The LEFT JOINs keep labels without a match, whose joined columns are then
// null.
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

QTextStream out(stdout);

// Resident memory of this process in kB: from "VmRSS:   123456 kB" the label's six characters are
// cut and the first word left is the number. Gives 0 when there is no such line.
long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// The rows' text as the server sends it: COPY's text form without separators
// and escapes, a null (\N) counting as no text at all.
qint64 textBytes(const QString& conninfo) {
    QProcess p;
    p.start(QStringLiteral("psql"), {"-X", "-q", "-d", conninfo, "-c",
                                     QStringLiteral("COPY (%1) TO STDOUT").arg(kStatement)});
    // -1 lifts QProcess's default limit of 30 seconds; the whole copy is collected in memory
    // meanwhile.
    p.waitForFinished(-1);
    if (p.exitCode() != 0)
        qFatal("psql failed: %s", p.readAllStandardError().constData());
    const QByteArray copied = p.readAllStandardOutput();
    qint64 bytes = 0;
    // Where the current field began. "\N" is a null only at that place; a backslash within the
    // data arrives doubled. For "ab", a tab and "\N", the two letters count 2, the tab moves the
    // start to 3, and the backslash found at 3 with N after it adds nothing.
    qsizetype fieldStart = 0;
    for (qsizetype i = 0; i < copied.size(); ++i) {
        const char c = copied[i];
        if (c == '\t' || c == '\n') {
            fieldStart = i + 1;
        } else if (c == '\\') {
            const bool null = i == fieldStart && i + 1 < copied.size() && copied[i + 1] == 'N';
            bytes += null ? 0 : 1; // an escape pair stands for one byte
            // Steps over the escaped character, so that the second half of a doubled backslash is
            // not taken for the start of another escape.
            ++i;
        } else {
            ++bytes;
        }
    }
    return bytes;
}

// libpq alone, rows fetched from a cursor in batches as the statement layer
// fetches a list, each value looked at and nothing kept.
class LibpqFloor {
public:
    // The connection is made once and kept for all rounds, so connecting is not part of what
    // cpuMs() measures.
    explicit LibpqFloor(const QString& conninfo)
        : conn_(PQconnectdb(conninfo.toUtf8().constData())) {
        if (PQstatus(conn_) != CONNECTION_OK)
            qFatal("libpq: %s", PQerrorMessage(conn_));
    }
    ~LibpqFloor() { PQfinish(conn_); }

    // One full fetch of the statement, returning the CPU time this process spent on it, from BEGIN
    // to COMMIT. The server's work and the waiting for it do not count.
    double cpuMs() {
        const double cpu = bench::processCpuMs();
        // A cursor declared without HOLD exists only inside a transaction, and SET LOCAL lasts no
        // longer than that either.
        command("BEGIN");
        // By default the planner expects only a small part of a cursor's rows to be fetched and
        // favours a quick start; 1 makes it plan for reading them all.
        command("SET LOCAL cursor_tuple_fraction = 1");
        command(QByteArray("DECLARE floor NO SCROLL CURSOR FOR ") + kStatement);
        long long bytes = 0;
        // A batch shorter than kBatchRows is the last: 200,000 rows take 48 full batches and one
        // of 3,392. A total that is an exact multiple costs one more, empty fetch. The number in
        // the FETCH text must equal kBatchRows, or the loop would stop too early or never see a
        // full batch.
        for (int rows = kBatchRows; rows == kBatchRows;) {
            PGresult* r = PQexec(conn_, "FETCH FORWARD 4096 FROM floor");
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                qFatal("libpq: %s", PQerrorMessage(conn_));
            rows = PQntuples(r);
            // Adding the first byte of each value to its length makes the loop really read the
            // data. The sum is therefore no size; it only has to be used, which the check after
            // COMMIT does.
            for (int row = 0; row < rows; ++row)
                for (int c = 0; c < PQnfields(r); ++c)
                    if (!PQgetisnull(r, row, c))
                        bytes += PQgetlength(r, row, c) + *PQgetvalue(r, row, c);
            // Freed batch by batch, so no more than one batch is held at a time.
            PQclear(r);
        }
        command("COMMIT");
        if (bytes == 0)
            qFatal("libpq fetched nothing");
        return bench::processCpuMs() - cpu;
    }

private:
    static constexpr int kBatchRows = 4096;

    // For commands that return no rows: a SELECT or FETCH reports PGRES_TUPLES_OK and would end
    // the program here.
    void command(const QByteArray& sql) {
        PGresult* r = PQexec(conn_, sql.constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            qFatal("libpq: %s", PQerrorMessage(conn_));
        PQclear(r);
    }

    PGconn* conn_;
};

// One value per counted round in each list. The CPU of ours and of the floor is this process's,
// that of ref is the psql child's.
struct Series {
    bench::Samples oursWall, oursCpu, refWall, refCpu, floorCpu;
};

// Runs the three contenders in turn and returns their samples. The reference parameters are set in
// the warm-up round too: rows and cacheBytes hold the latest round's values, while
// residentGrowthKb keeps the largest growth, also across calls, because a round that reuses memory
// freed by an earlier one shows less.
Series alternated(db::Database& database, bench::PsqlSession& psql, LibpqFloor& floor, int rounds,
                  int& rows, std::size_t& cacheBytes, long& residentGrowthKb) {
    Series s;
    const QString copy = QStringLiteral("COPY (%1) TO STDOUT;").arg(kStatement);
    bench::alternate(
        rounds,
        [&](bool counted) {
            // A new Query each round, destroyed before the reference starts, so each round fills
            // its cache from nothing.
            db::Query q(database);
            q.setSqlText(QString::fromLatin1(kStatement));
            const long before = residentKb();
            const double cpu = bench::processCpuMs();
            QElapsedTimer t;
            t.start();
            q.open();
            // Both clocks are read right after open(), before the row count, cache size and
            // resident memory are looked up, so those lookups are not timed.
            const double wall = t.nsecsElapsed() / 1e6;
            const double used = bench::processCpuMs() - cpu;
            rows = q.recordCount();
            cacheBytes = q.cache().memoryUsed();
            residentGrowthKb = std::max(residentGrowthKb, residentKb() - before);
            if (counted) {
                s.oursWall.add(wall);
                s.oursCpu.add(used);
            }
        },
        [&](bool counted) {
            // psql and the floor run one after the other, so neither competes with the other for
            // the CPU while it is measured.
            const bench::PsqlSession::Run r = psql.run(copy);
            const double floorCpu = floor.cpuMs();
            if (counted) {
                s.refWall.add(r.wallMs);
                s.refCpu.add(r.cpuMs);
                s.floorCpu.add(floorCpu);
            }
        });
    return s;
}

// Prints one series and adds three lines to the summary. Each ratio divides medians, not single
// rounds: 650 ms against 500 ms gives 1.30, just within the wall goal. Without cpuGoal the CPU
// ratio is still shown, but with an empty goal, so it only informs.
void report(const QString& title, const Series& s, bool cpuGoal) {
    const double wallRatio = s.oursWall.median() / s.refWall.median();
    const double cpuRatio = s.oursCpu.median() / s.refCpu.median();
    out << title << "\n";
    out << "  ours, open:            " << s.oursWall.text() << "\n";
    out << "  psql COPY, warm:       " << s.refWall.text() << "\n";
    out << "  ratio of medians:      " << QString::number(wallRatio, 'f', 2) << " (goal <= 1.3)\n";
    out << "  ours, client CPU:      " << s.oursCpu.text() << "\n";
    out << "  psql, its CPU:         " << s.refCpu.text() << "\n";
    out << "  CPU ratio of medians:  " << QString::number(cpuRatio, 'f', 2)
        << (cpuGoal ? " (goal <= 2)\n" : "\n");
    out << "  libpq alone, its CPU:  " << s.floorCpu.text() << " (in batches, nothing kept)\n";
    out << "  ours / libpq alone:    "
        << QString::number(s.oursCpu.median() / s.floorCpu.median(), 'f', 2) << "\n";
    out.flush();
    const QString spread = QStringLiteral("ours %1-%2, psql %3-%4 ms")
                               .arg(s.oursWall.min(), 0, 'f', 0)
                               .arg(s.oursWall.max(), 0, 'f', 0)
                               .arg(s.refWall.min(), 0, 'f', 0)
                               .arg(s.refWall.max(), 0, 'f', 0);
    bench::summary(title + ": open vs psql COPY", s.oursWall.median(), s.refWall.median(), "ms",
                   "<= 1.3", spread);
    bench::summary(title + ": client CPU vs psql's", s.oursCpu.median(), s.refCpu.median(), "ms",
                   cpuGoal ? "<= 2" : "");
    bench::summary(title + ": client CPU vs libpq alone", s.oursCpu.median(), s.floorCpu.median(),
                   "ms", "");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString conninfo = bench::conninfo();
    const int rounds = bench::rounds();

    db::Database database;
    database.setParams({QStringLiteral("SERVER NAME=") + conninfo});
    database.open();
    // Both references connect before the first round and stay connected through both series, each
    // on a connection of its own.
    bench::PsqlSession psql(conninfo);
    LibpqFloor floor(conninfo);

    int rows = 0;
    std::size_t cacheBytes = 0;
    long residentGrowthKb = 0;
    out << "query open: 200,000 rows x 30 columns, " << rounds << " alternated rounds each\n";
    const Series quiet =
        alternated(database, psql, floor, rounds, rows, cacheBytes, residentGrowthKb);
    report(QStringLiteral("query open 200k x 30"), quiet, true);
    {
        // The block ends the burner's life: its destructor kills the child before the text size is
        // measured below.
        bench::CpuBurner burner;
        const Series busy =
            alternated(database, psql, floor, rounds, rows, cacheBytes, residentGrowthKb);
        report(QStringLiteral("query open 200k x 30, other core busy"), busy, false);
    }

    const qint64 text = textBytes(conninfo);
    // The cache size comes from the last round run, the busy series' last one.
    const double perRow = double(cacheBytes) / rows;
    out << "cache of " << rows << " rows\n";
    out << "  rows' text size:       " << QString::number(double(text) / rows, 'f', 1)
        << " bytes/row (a null counts 0)\n";
    out << "  cache:                 " << QString::number(perRow, 'f', 1) << " bytes/row, "
        << QString::number(double(cacheBytes) / text, 'f', 2) << " x text (goal <= 2)\n";
    // Kilobytes to bytes per row: a growth of 40,000 kB over 200,000 rows is 204.8 bytes.
    out << "  resident growth:       " << QString::number(residentGrowthKb * 1024.0 / rows, 'f', 1)
        << " bytes/row\n";
    // Both figures are per row, so their ratio is the same cache-to-text ratio printed above, now
    // with its goal.
    bench::summary(QStringLiteral("query cache bytes vs rows' text"), perRow, double(text) / rows,
                   "B/row", "<= 2");
    return 0;
}
