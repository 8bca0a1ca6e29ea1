// Reading one label as a shop-floor station does, on one connection: the
// barcode layout for the text's length (the number's item and the factory
// code's), the company's label-number flag, the label and its history. Over
// labels of every kind spread through the bulk labels, against psql running
// the same statements with the same values in the same run (alternated
// rounds, medians). Also the server's own time per read (planning and
// execution in EXPLAIN ANALYZE, and our backend's CPU time), and the plan
// nodes that read each table for three kinds of label.

#include "bench/kit/BenchKit.h"
#include "host/BaseLeitura.h"
#include "inquiry/ConsultaEtiquetaDados.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextStream>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// QTextStream buffers its text and qFatal aborts without flushing it, so line and planos flush
// after writing; otherwise the figures printed before a failure would be lost.
QTextStream out(stdout);

// Both sides run these calls: main on our connection before the first read, and psqlMs at the head
// of each script, before its timing is switched on. The two sessions must be set up alike for the
// comparison to hold.
const QStringList kSessionSetUp = {"CALL NORDA.SET_NLS_PARAMETERS()",
                                   "CALL PKG_NORDA.SET_EMPRESA(1)"};
const db::Variant kEmpresa(1);
constexpr std::int64_t kBase = 1000000; // the generator's first id above the demo's

// Takes a copy, so sorting leaves the caller's order of rounds alone. An even count gives the
// upper of the two middle values: of 4 values, the third. An empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString f2(double v) {
    return QString::number(v, 'f', 2);
}

void line(const QString& what, const QString& figures) {
    out << "  " << what.leftJustified(52) << figures << "\n";
    out.flush();
}

// ---- the labels read ---------------------------------------------------------------

struct Etiqueta {
    QString tipo;
    QString numero;
};

// Generated label i has kind (i / 4) % 100 and warehouse slot i % 4; a
// label of each kind near the start, the middle and the end of the table,
// and reversed-only numbers (kind 97 of slot 0).
std::vector<Etiqueta> amostra(std::int64_t quantidade) {
    // The position in this list matters to main, which picks labels for the plans by index. The 12
    // kinds plus the reversed-only label make 13 entries for each m, 39 in all.
    const std::vector<std::pair<int, const char*>> tipos = {
        {5, "in stock"},  {19, "reclassified"}, {25, "shipped"},
        {40, "invoiced"}, {80, "consumed"},     {83, "inventory cancel"},
        {86, "received"}, {91, "returned"},     {93, "blocked"},
        {94, "released"}, {95, "traced"},       {96, "reprinted after reversal"}};
    std::vector<Etiqueta> etiquetas;
    // A full cycle of the generator is 100 kinds in 4 slots, 400 labels. With 1,000,000 labels
    // this is 2500, and m takes 1, 1250 and 2498; stopping two cycles short keeps the last pick
    // inside the table. At least 800 labels are needed, or the last m turns negative.
    const std::int64_t centenas = quantidade / 400;
    for (std::int64_t m : {std::int64_t(1), centenas / 2, centenas - 2}) {
        for (const auto& [k, tipo] : tipos) {
            // The inverse of the generator's rule, with slot m % 3. For m = 1 and kind 5: 4 * 105
            // + 1 = 421, the number is 9001000421, and back again 421 / 4 = 105, whose remainder
            // by 100 is 5.
            const std::int64_t i = 4 * (100 * m + k) + m % 3;
            etiquetas.push_back({tipo, QString::number(9000000000 + kBase + i)});
        }
        // No slot is added here, since these numbers exist for slot 0. For m = 1: 4 * 197 = 788,
        // which gives the number 8001000788, with a leading 8 where the other labels have a 9.
        const std::int64_t i = 4 * (100 * m + 97);
        etiquetas.push_back({"reversed only", QString::number(8000000000 + kBase + i)});
    }
    return etiquetas;
}

// The barcode a station reads for the number: product, number, weight, day.
QString codigoBarras(const QString& numero) {
    // 4 + 10 + 6 + 6 = 26 characters. The layout is looked up by this length, so changing the
    // width of a part changes which layout the reads ask for.
    return QStringLiteral("1001") + numero + QStringLiteral("012345") + QStringLiteral("240301");
}

// ---- ours ----------------------------------------------------------------------------

long backendPid = 0;

// User and kernel time of this process with all its threads. The server backend and the psql child
// are other processes and do not enter it.
double ownCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Returns 0 when the backend cannot be observed, so a difference of two calls is then 0 as well;
// main leaves the line out when backendPid is 0.
double backendCpuMs() {
    QFile f(QStringLiteral("/proc/%1/stat").arg(backendPid));
    if (!backendPid || !f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The command name may itself hold blanks or parentheses, so the split starts after the last
    // closing one. The first field is then the state, the third of the file, which puts utime and
    // stime at 11 and 12. Both count clock ticks: at 100 ticks a second one tick is 10 ms, too
    // coarse for a single read, so callers take the difference over a whole round.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1e3 /
           double(sysconf(_SC_CLK_TCK));
}

// The station's read; returns the rows of the history.
int leitura(ConsultaEtiquetaDados& dados, const QString& barcode) {
    // A barcode without a layout or a label that is not found ends the run: a read cut short would
    // otherwise enter the medians as a fast one.
    const NumeroCaixaLido lido = dados.numeroCaixa(barcode, kEmpresa);
    if (!lido.parametrizado || !lido.valido)
        qFatal("no layout for %s", qPrintable(barcode));
    dados.abrirLoteEntrada(lido.numeroCaixa);
    if (dados.loteEntrada().isEmpty())
        qFatal("label %s not found", qPrintable(lido.numeroCaixa));
    // The history is asked for with the number held by the label's row, not the one cut from the
    // barcode, so the label must be opened first.
    dados.abrirOperacoes(dados.loteEntrada().field(QStringLiteral("NUMERO_CAIXA")).asString());
    return dados.operacoes().recordCount();
}

// ---- the same statements for psql ----------------------------------------------------

QString literal(const db::Param& p) {
    // NULL goes out without quotes, as the quoted word would be a plain string. Quotes inside a
    // value are doubled: D'Oeste becomes 'D''Oeste'.
    bool isNull = false;
    const QByteArray text = p.serverText(isNull);
    if (isNull)
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString::fromUtf8(text).replace("'", "''") + QLatin1Char('\'');
}

// One statement as the layer sends it: its text with $n and the values.
struct Comando {
    QString texto;
    QStringList valores;

    // Puts valores[n - 1] in place of $n, building the result in one pass over the original text.
    // A value that itself contains something like $1 is therefore not replaced again, and $10 is
    // not taken for $1 followed by a zero. The values must already be SQL literals, as comando
    // makes them.
    QString comValores() const {
        static const QRegularExpression placeholder(QStringLiteral("\\$(\\d+)"));
        QString t;
        qsizetype last = 0;
        for (const QRegularExpressionMatch& m : placeholder.globalMatch(texto)) {
            t += texto.mid(last, m.capturedStart() - last) + valores[m.captured(1).toInt() - 1];
            last = m.capturedEnd();
        }
        return t + texto.mid(last);
    }
};

// Reads the SQL and the parameter values the query holds at this moment, so call it after the
// query was opened with the values wanted. The placeholders list gives, for each $n in order, the
// index of its parameter; a list of 0, 1, 0 yields three values, the third repeating the first.
Comando comando(const db::Query& q) {
    const db::ParsedSql parsed = db::parseSql(q.sqlText());
    Comando c{parsed.text, {}};
    for (int index : parsed.placeholders)
        c.valores << literal(q.params()[size_t(index)]);
    return c;
}

// The five statements of one read, as ours ran them.
std::vector<Comando> comandosDaLeitura(ConsultaEtiquetaDados& dados, const QString& barcode) {
    // Runs the read step by step and copies each statement right after it ran. Both layout lookups
    // go through the same query, so the second overwrites the values of the first. The order of
    // the result, layout twice, flag, label, history, is the one planos relies on for its names.
    const NumeroCaixaLido lido = dados.numeroCaixa(barcode, kEmpresa);
    std::vector<Comando> comandos;
    dados.abrirParametroCodigoBarras(QStringLiteral("NUMERO_CAIXA"), int(barcode.size()));
    comandos.push_back(comando(dados.parametroCodigoBarras()));
    dados.abrirParametroCodigoBarras(QStringLiteral("CODIGO_FABRICA"), int(barcode.size()));
    comandos.push_back(comando(dados.parametroCodigoBarras()));
    dados.imprimeEmpresa(kEmpresa);
    // The text must stay equal to the object name of that query: findChild returns null when no
    // child bears the name, and the result is dereferenced at once.
    comandos.push_back(comando(*dados.findChild<db::Query*>(QStringLiteral("Q_ImprimeEmpresa"))));
    dados.abrirLoteEntrada(lido.numeroCaixa);
    comandos.push_back(comando(dados.loteEntrada()));
    dados.abrirOperacoes(dados.loteEntrada().field(QStringLiteral("NUMERO_CAIXA")).asString());
    comandos.push_back(comando(dados.operacoes()));
    return comandos;
}

// psql with the values written into each statement (planned every time).
QString scriptLiteral(const std::vector<std::vector<Comando>>& leituras) {
    QString script;
    // Each statement ends with its own semicolon, so psql reports a time for each, and psqlMs adds
    // them up.
    for (const auto& leitura : leituras)
        for (const Comando& c : leitura)
            script += c.comValores() + ";\n";
    return script;
}

// psql preparing each text once (into `preparo`) and executing it with the values.
QString scriptPreparado(const std::vector<std::vector<Comando>>& leituras, QString& preparo) {
    QStringList textos;
    QString execucoes;
    for (const auto& leitura : leituras)
        for (const Comando& c : leitura) {
            // The position of a text in this list is its statement name, s0, s1 and so on. Equal
            // texts share one PREPARE: 39 labels with five statements give 195 EXECUTE lines, but
            // one PREPARE per distinct text.
            if (!textos.contains(c.texto))
                textos << c.texto;
            // Passing both strings to a single arg call fills the two markers in one pass; with
            // chained calls a value containing %1 or %2 would be altered. PostgreSQL rejects empty
            // parentheses after EXECUTE, so a statement needs at least one value.
            execucoes += QStringLiteral("EXECUTE s%1(%2);\n")
                             .arg(QString::number(textos.indexOf(c.texto)),
                                  c.valores.join(QStringLiteral(", ")));
        }
    // The preparation is handed back apart from the executions because psqlMs repeats the script
    // within one session, where a second PREPARE under the same name would fail.
    preparo.clear();
    for (int i = 0; i < textos.size(); ++i)
        preparo += QStringLiteral("PREPARE s%1 AS %2;\n").arg(QString::number(i), textos[i]);
    return execucoes;
}

// One psql session running the script twice, warming its caches the first
// time; the per-statement times psql reports for the second pass, summed.
double psqlMs(const QString& conninfo, const QString& preparo, const QString& script) {
    // The script holds the set-up, the preparation, a first pass without timing, then the marker
    // and the second pass with timing on. Closing the temporary file writes it out but leaves it
    // on disk until this object goes away, so psql can open it by name.
    QTemporaryFile arquivo;
    arquivo.open();
    arquivo.write((kSessionSetUp.join(";\n") + ";\n" + preparo + script +
                   "\\timing on\n\\echo medindo\n" + script)
                      .toUtf8());
    arquivo.close();
    QProcess p;
    // -X ignores the user's psqlrc. -o sends the query results to /dev/null, while the marker and
    // the Time lines still reach standard output. ON_ERROR_STOP makes a failing statement end psql
    // with a nonzero exit code, which is checked below; without it a script with errors would
    // count as a fast one.
    p.start(QStringLiteral("psql"), {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-o", "/dev/null", "-d",
                                     conninfo, "-f", arquivo.fileName()});
    // -1 waits without a time limit, and since this blocks until psql ends, our own reads never
    // overlap with it.
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("psql failed: %s", p.readAllStandardError().constData());
    static const QRegularExpression tempo(QStringLiteral("^Time: ([0-9.]+) ms"),
                                          QRegularExpression::MultilineOption);
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    double ms = 0;
    for (const QRegularExpressionMatch& m : tempo.globalMatch(saida.mid(saida.indexOf("medindo"))))
        ms += m.captured(1).toDouble();
    return ms;
}

// ---- the server's own time and the plans ----------------------------------------------

QString explica(db::Database& database, const QString& sql, const QString& opcoes) {
    // EXPLAIN returns one row per line of the plan, joined here into one text. The statement is
    // appended after arg has run, so percent signs in it stay untouched. With ANALYZE among the
    // options the server really executes the statement.
    db::Query q(database);
    q.setSqlText(QStringLiteral("EXPLAIN (%1) ").arg(opcoes) + sql);
    q.open();
    QStringList linhas;
    for (int row = 0; row < q.recordCount(); ++row)
        linhas << q.text(row, 0);
    return linhas.join(QLatin1Char('\n'));
}

// Sums the planning and execution times over the statements of one read: 0.40 and 0.10 ms add
// 0.50. The values are written into the text, so the server plans each statement anew. TIMING OFF
// drops the clock readings at every plan node, which would inflate the figure, and keeps the two
// totals.
double tempoServidorMs(db::Database& database, const std::vector<Comando>& comandos) {
    static const QRegularExpression tempo(
        QStringLiteral("(Planning|Execution) Time: ([0-9.]+) ms"));
    double ms = 0;
    for (const Comando& c : comandos)
        for (const QRegularExpressionMatch& m : tempo.globalMatch(
                 explica(database, c.comValores(), QStringLiteral("ANALYZE, TIMING OFF"))))
            ms += m.captured(2).toDouble();
    return ms;
}

// The same with the plans kept, as our queries run: each text prepared
// once in this session and warmed past the server's custom plans.
double tempoServidorPreparadoMs(db::Database& database, const std::vector<Comando>& comandos) {
    // Survives between calls, so the statements prepared for the first label serve the later ones.
    // It mirrors what one server session holds; every call must therefore use the same connection.
    static QStringList textos;
    static const QRegularExpression tempo(
        QStringLiteral("(Planning|Execution) Time: ([0-9.]+) ms"));
    double ms = 0;
    for (const Comando& c : comandos) {
        qsizetype i = textos.indexOf(c.texto);
        const QString executa = QStringLiteral("EXECUTE bench_s%1(%2)");
        if (i < 0) {
            i = textos.size();
            textos << c.texto;
            database.execute(
                QStringLiteral("PREPARE bench_s%1 AS %2").arg(QString::number(i), c.texto));
            // Under its default setting PostgreSQL plans the first five executions with their
            // actual values and considers a kept generic plan from the sixth on. Six warm-up runs
            // put the measured one, the seventh, past that point.
            for (int k = 0; k < 6; ++k)
                explica(database, executa.arg(QString::number(i), c.valores.join(", ")),
                        QStringLiteral("ANALYZE, TIMING OFF"));
        }
        for (const QRegularExpressionMatch& m : tempo.globalMatch(
                 explica(database, executa.arg(QString::number(i), c.valores.join(", ")),
                         QStringLiteral("ANALYZE, TIMING OFF"))))
            ms += m.captured(2).toDouble();
    }
    return ms;
}

// The plan nodes that read a table: "table: access" with how many times.
QStringList leituras(const QString& plano, const QStringList& grandes, int& sequenciaisGrandes) {
    // The captures are the kind of node, the index if one is named, and the table. "Index Scan
    // using ix_a on t" becomes "t: ix_a", and "Seq Scan on t" becomes "t: Seq Scan".
    static const QRegularExpression no(QStringLiteral(
        "(Seq Scan|Index Scan|Index Only Scan|Bitmap Heap Scan) (?:using (\\S+) )?on (\\S+)"));
    QStringList vistos;
    QMap<QString, int> vezes;
    for (const QString& l : plano.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = no.match(l);
        if (!m.hasMatch())
            continue;
        const QString tabela = m.captured(3);
        const QString acesso = m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
        // Counts before repeats are merged, so two such scans of one table count as two. The
        // counter is added to and not reset, which lets planos sum it over the statements of a
        // read.
        if (m.captured(1) == QLatin1String("Seq Scan") && grandes.contains(tabela))
            ++sequenciaisGrandes;
        const QString chave = tabela + QStringLiteral(": ") + acesso;
        // The map sorts its keys, so this list keeps the order in which the plan first names each
        // access.
        if (!vezes.contains(chave))
            vistos << chave;
        ++vezes[chave];
    }
    QStringList linhas;
    for (const QString& chave : vistos)
        linhas << chave +
                      (vezes[chave] > 1 ? QStringLiteral(" (x%1)").arg(vezes[chave]) : QString());
    return linhas;
}

// Prints the plans of one label's read; returns its sequential scans of big tables.
int planos(db::Database& database, ConsultaEtiquetaDados& dados, const Etiqueta& e,
           const QStringList& grandes) {
    const std::vector<Comando> comandos = comandosDaLeitura(dados, codigoBarras(e.numero));
    out << "  plans for a " << e.tipo << " label (" << e.numero << "), tables read and how:\n";
    // Must follow the order in which comandosDaLeitura returns the statements.
    const char* nomes[] = {"layout", "layout", "flag", "label", "history"};
    int sequenciais = 0;
    // When CQ_BENCH_PLANS names a file, the full plans are added to its end, so the labels of one
    // run, and successive runs, follow one another. When it is unset the name is empty and nothing
    // is opened.
    QFile completo(qEnvironmentVariable("CQ_BENCH_PLANS"));
    const bool guarda = !completo.fileName().isEmpty() && completo.open(QIODevice::Append);
    for (int i = 0; i < int(comandos.size()); ++i) {
        if (i == 1)
            continue; // the first layout read's plan
        const QString plano = explica(database, comandos[size_t(i)].comValores(),
                                      QStringLiteral("ANALYZE, COSTS OFF, TIMING OFF"));
        if (guarda)
            completo.write(QStringLiteral("-- %1 label %2: %3\n%4\n\n")
                               .arg(e.tipo, e.numero, QLatin1String(nomes[i]), plano)
                               .toUtf8());
        out << "    " << nomes[i] << ": " << leituras(plano, grandes, sequenciais).join(", ")
            << "\n";
    }
    out << "    sequential scans of tables over 10,000 rows: " << sequenciais << "\n";
    out.flush();
    return sequenciais;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The figures printed here keep their decimal point all the same, because QString::number does
    // not follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString conninfo = bench::conninfo();
    const int rounds = bench::rounds(15);

    try {
        db::Database database;
        database.setParams({QStringLiteral("SERVER NAME=") + conninfo});
        database.open();
        for (const QString& call : kSessionSetUp)
            database.execute(call);
        {
            db::Query pid(database);
            pid.setSqlText(QStringLiteral("SELECT pg_backend_pid(), "
                                          "(SELECT count(*) FROM norda_pcp.lote_entrada)"));
            pid.open();
            backendPid = pid.field(0).asInteger();
            if (!QFile::exists(QStringLiteral("/proc/%1").arg(backendPid)))
                backendPid = 0; // the server runs elsewhere
            out << "label inquiry read: layout x2, flag, label, history on one connection\n";
            line("labels in the database", QString::number(pid.field(1).asFloat(), 'f', 0));
        }
        TBaseLeitura baseLeitura(database); // the primary only: no replica set
        ConsultaEtiquetaDados dados(baseLeitura);
        std::int64_t quantidade = 0;
        {
            db::Query q(database);
            // Counts the generated labels, over which amostra spreads its picks. The number in the
            // SQL must stay equal to kBase.
            q.setSqlText(QStringLiteral("SELECT count(*) FROM norda_pcp.lote_entrada "
                                        "WHERE id_lote_entrada > 1000000"));
            q.open();
            quantidade = std::int64_t(q.field(0).asFloat());
        }
        const std::vector<Etiqueta> etiquetas = amostra(quantidade);

        // The same statements for psql, and a warm-up of both.
        std::vector<std::vector<Comando>> leituras;
        int eventos = 0;
        std::vector<double> planejado, preparado;
        // Gives planejado one entry per label, as the next loop does for preparado. Their medians
        // and worst values are therefore taken over labels, while those of the paired runs are
        // taken over rounds.
        for (const Etiqueta& e : etiquetas) {
            leituras.push_back(comandosDaLeitura(dados, codigoBarras(e.numero)));
            eventos += leitura(dados, codigoBarras(e.numero));
            planejado.push_back(tempoServidorMs(database, leituras.back()));
        }
        for (const auto& l : leituras)
            preparado.push_back(tempoServidorPreparadoMs(database, l));
        QString preparo;
        const QString literal = scriptLiteral(leituras);
        const QString prepared = scriptPreparado(leituras, preparo);
        const int n = int(etiquetas.size());
        line("labels read per round",
             QString::number(n) + " (" + QString::number(eventos) + " history events in all)");

        std::vector<double> nossas, psqlLiteral, psqlPreparado, cpuServidor, cpuNossa, razoes;
        // One round over all labels, stored as milliseconds per read: 78 ms for 39 labels is 2.00.
        // The CPU counters are read outside the timed stretch, so opening /proc does not add to
        // the wall time.
        const auto nossa = [&] {
            const double cpu = backendCpuMs(), propria = ownCpuMs();
            QElapsedTimer t;
            t.start();
            for (const Etiqueta& e : etiquetas)
                leitura(dados, codigoBarras(e.numero));
            nossas.push_back(t.nsecsElapsed() / 1e6 / n);
            cpuServidor.push_back((backendCpuMs() - cpu) / n);
            cpuNossa.push_back((ownCpuMs() - propria) / n);
        };
        // Each form runs in a psql session of its own, and the result is divided by the same
        // number of labels as ours.
        const auto deles = [&] {
            psqlLiteral.push_back(psqlMs(conninfo, QString(), literal) / n);
            psqlPreparado.push_back(psqlMs(conninfo, preparo, prepared) / n);
        };
        // Each round pairs ours with psql right before or after it, so that
        // the ratio of the pair sees the same load on this shared machine.
        for (int r = 0; r < rounds; ++r) {
            // Even rounds start with ours and odd ones with psql, so neither side always profits
            // from what the other left in the server's caches.
            if (r % 2) {
                deles();
                nossa();
            } else {
                nossa();
                deles();
            }
            // Relies on each lambda adding exactly one entry to its lists per round, so the last
            // entries belong together. Ours at 2.6 ms against 2.0 and 2.5 gives 1.3.
            razoes.push_back(nossas.back() / std::min(psqlLiteral.back(), psqlPreparado.back()));
        }
        // Needs a list with at least one value, since the largest element of an empty one cannot
        // be dereferenced.
        const auto pior = [](const std::vector<double>& v) {
            return *std::max_element(v.begin(), v.end());
        };
        const double nossaMs = median(nossas);
        line("ours, one read (median of " + QString::number(rounds) + " rounds)",
             f2(nossaMs) + " ms");
        line("  our process's CPU per read", f2(median(cpuNossa)) + " ms");
        if (backendPid)
            line("  our backend's CPU per read", f2(median(cpuServidor)) + " ms");
        line("  server time per read, plans kept (EXPLAIN EXECUTE)",
             "median " + f2(median(preparado)) + " ms, worst " + f2(pior(preparado)) +
                 " ms (goal < 20)");
        line("  server time per read, planned each time",
             "median " + f2(median(planejado)) + " ms, worst " + f2(pior(planejado)) + " ms");
        line("psql, values written in (warm session, its timing)", f2(median(psqlLiteral)) + " ms");
        line("psql, PREPARE once and EXECUTE (warm, its timing)",
             f2(median(psqlPreparado)) + " ms");
        // The median of the ratios, not the ratio of the medians, so it can differ from dividing
        // the lines printed above.
        line("ratio ours/psql, the faster of the two (goal <= 1.3)",
             "median of the rounds' ratios " + f2(median(razoes)));

        QStringList grandes;
        {
            db::Query q(database);
            // reltuples is the estimate kept by VACUUM and ANALYZE, not a count, so a table that
            // was never analysed does not show up as large. The names carry no schema, matching
            // what EXPLAIN prints without VERBOSE. The limit is repeated in words in the printed
            // texts.
            q.setSqlText(QStringLiteral(
                "SELECT relname FROM pg_class WHERE relkind = 'r' AND reltuples > 10000"));
            q.open();
            for (int row = 0; row < q.recordCount(); ++row)
                grandes << q.text(row, 0);
        }
        int sequenciais = 0;
        // With 13 entries per m, these are the invoiced, the blocked and the reversed-only label
        // near the start of the table.
        for (const Etiqueta& e : {etiquetas[3], etiquetas[8], etiquetas[12]})
            sequenciais += planos(database, dados, e, grandes);

        bench::summary("label inquiry read: server time, plans kept", median(preparado),
                       bench::kNoReference, "ms", "< 20", "worst " + f2(pior(preparado)) + " ms");
        bench::summary("label inquiry read vs psql, median of paired ratios", median(razoes),
                       bench::kNoReference, "ratio", "<= 1.3",
                       "ours " + f2(nossaMs) + " ms per read");
        bench::summary("label inquiry plans: sequential scans of tables over 10,000 rows",
                       sequenciais, bench::kNoReference, "scans", "<= 0");
    } catch (const std::exception& e) {
        qFatal("bench_consulta: %s", e.what());
    }
    // Reached whenever all steps ran; main does not compare the figures with their goals, so a
    // missed goal does not change the exit code.
    return 0;
}
