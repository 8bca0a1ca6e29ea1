// The quality-control form over the bulk labels: the labels search from the
// button to a painted grid against psql running the same statement with the
// same values in the same run; the labels statement as the superuser against
// a plant user under the row-level policies; select all, invert and totals
// over 100,000 listed rows; resident memory with 200,000 rows listed.

#include "common/NumEdit.h"
#include "host/C_Form5.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "module/ModuleEntry.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "quality/U_BloqueioProducao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <QUuid>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

namespace {

QTextStream out(stdout);
int modalBoxes = 0;

const QStringList kSessionSetUp = {"CALL NORDA.SET_NLS_PARAMETERS()",
                                   "CALL PKG_NORDA.SET_EMPRESA(1)"};

long statusKb(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    f.open(QIODevice::ReadOnly);
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(strlen(key))).trimmed().split(' ').first().toLong();
    return 0;
}

double msSince(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

// CPU time of this process, of the psql processes it has waited for, and of
// our session's server process: under a loaded machine they tell where the
// work is better than wall time does.
double ownCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double childrenCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

long backendPid = 0; // 0: its CPU time cannot be read

double backendCpuMs() {
    QFile f(QStringLiteral("/proc/%1/stat").arg(backendPid));
    if (!backendPid || !f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) * 1e3 /
           double(sysconf(_SC_CLK_TCK));
}

struct Cost {
    double wall = 1e18, cpu = 0, server = 0; // ms
};

Cost measured(const std::function<void()>& run) {
    QElapsedTimer t;
    const double cpu = ownCpuMs();
    const double server = backendCpuMs();
    t.start();
    run();
    return {msSince(t), ownCpuMs() - cpu, backendCpuMs() - server};
}

Cost bestOf3(const std::function<void()>& run) {
    Cost best;
    for (int i = 0; i < 3; ++i)
        if (const Cost c = measured(run); c.wall < best.wall)
            best = c;
    return best;
}

// A box that shows up is answered so that nothing blocks, and counted.
void answerModals(QApplication& app) {
    auto* timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        ++modalBoxes;
        auto* box = qobject_cast<QMessageBox*>(w);
        qWarning("modal window: %s", qPrintable(box ? box->text() : w->windowTitle()));
        QAbstractButton* b = box ? box->button(QMessageBox::Yes) : nullptr;
        if (box && !b)
            b = box->button(QMessageBox::Ok);
        if (b)
            b->click();
        else
            w->close();
    });
    timer->start(50);
}

// ---- the same statement for psql ----------------------------------------------------

QString literal(const db::Param& p) {
    bool isNull = false;
    const QByteArray text = p.serverText(isNull);
    if (isNull)
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString::fromUtf8(text).replace("'", "''") + QLatin1Char('\'');
}

bool isTimestamp(const db::Param& p) {
    return p.type() == db::Param::Type::Date || p.type() == db::Param::Type::DateTime;
}

// The text the layer sends ($n placeholders), typed as the layer types it
// (dates as timestamp, the rest inferred), with the values bound to it.
struct PsqlStatement {
    QString prepare;  // PREPARE s(...) AS ...
    QString execute;  // EXECUTE s(...)
    QString literals; // the values written in, for COPY
};

PsqlStatement forPsql(const db::Query& q) {
    const db::ParsedSql parsed = db::parseSql(q.sqlText());
    QStringList types, values, written;
    for (int index : parsed.placeholders) {
        const db::Param& p = q.params()[size_t(index)];
        const QString value = literal(p);
        types << (isTimestamp(p) ? "timestamp" : "unknown");
        values << value;
        written << (isTimestamp(p) && value != "NULL" ? "CAST(" + value + " AS timestamp)" : value);
    }
    PsqlStatement s;
    s.prepare = "PREPARE s(" + types.join(", ") + ") AS " + parsed.text;
    s.execute = "EXECUTE s(" + values.join(", ") + ")";
    static const QRegularExpression placeholder(QStringLiteral("\\$(\\d+)"));
    qsizetype last = 0;
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(parsed.text)) {
        s.literals += parsed.text.mid(last, m.capturedStart() - last);
        s.literals += written[m.captured(1).toInt() - 1];
        last = m.capturedEnd();
    }
    s.literals += parsed.text.mid(last);
    return s;
}

// One psql session running the commands; its output, and its wall time with start-up.
QByteArray psql(const QString& conninfo, const QStringList& commands, bool discard,
                double* ms = nullptr) {
    QStringList args{"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", conninfo};
    if (discard)
        args << "-o"
             << "/dev/null";
    for (const QString& c : kSessionSetUp + commands)
        args << "-c" << c;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("psql"), args);
    p.waitForFinished(-1);
    if (ms)
        *ms = msSince(t);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("psql failed: %s", p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// Best of three; cpu is psql's own.
Cost psqlBest(const QString& conninfo, const QStringList& commands) {
    Cost best;
    for (int i = 0; i < 3; ++i) {
        Cost c;
        const double cpu = childrenCpuMs();
        psql(conninfo, commands, true, &c.wall);
        c.cpu = childrenCpuMs() - cpu;
        if (c.wall < best.wall)
            best = c;
    }
    return best;
}

// The plan lines that read the label table, with their conditions.
QStringList labelTableLines(const QString& plan, double& executionMs) {
    static const QRegularExpression node(
        QStringLiteral("on lote_entrada le\\b|\\b(ix|pk)_lote_entrada"));
    static const QRegularExpression detail(
        QStringLiteral("^\\s*(Index Cond|Filter|Recheck Cond|Rows Removed|Heap Blocks)"));
    static const QRegularExpression execution(QStringLiteral("Execution Time: ([0-9.]+) ms"));
    QStringList lines;
    bool inNode = false;
    for (const QString& line : plan.split('\n')) {
        if (const auto m = execution.match(line); m.hasMatch())
            executionMs = m.captured(1).toDouble();
        if (line.contains("->") || line.contains(" on ") || line.contains(" using "))
            inNode = node.match(line).hasMatch();
        if (inNode && (node.match(line).hasMatch() || detail.match(line).hasMatch()))
            lines << line;
    }
    return lines;
}

// ---- the form ------------------------------------------------------------------------

struct Filter {
    int product = 0;
    QDate from, to; // production dates; none when invalid
};

void setFilters(TF_BloqueioProducao& f, const Filter& filter) {
    f.edtEmpresa->setValue(1);
    f.edtAlmoxarifado->setValue(101);
    f.RdG_Situacao->setItemIndex(2);          // "Todos"
    f.RdG_SituacaoEtiquetas->setItemIndex(1); // "Todas"
    f.edtProduto->setValue(filter.product);
    const bool dates = filter.from.isValid();
    f.ckbDataProducao->setChecked(dates);
    for (ui::DateEdit* e : {f.edtDataProducaoIni, f.edtDataProducaoFim}) {
        e->setEnabled(dates);
        if (!dates)
            e->clearValue();
    }
    if (dates) {
        f.edtDataProducaoIni->setDate(filter.from);
        f.edtDataProducaoFim->setDate(filter.to);
    }
}

struct Timing {
    double call = 0;  // the handler alone
    double shown = 0; // and the events that follow, the grid painted
};

Timing timed(TF_BloqueioProducao& f, const std::function<void()>& run) {
    QElapsedTimer t;
    t.start();
    run();
    Timing r;
    r.call = msSince(t);
    QApplication::processEvents();
    f.cxGridLoteEntrada->grab();
    r.shown = msSince(t);
    return r;
}

Timing search(TF_BloqueioProducao& f) {
    return timed(f, [&] { f.B_LocalizarClick(); });
}

// Opening the list's statement alone, same text and values: the server and our fetch.
Cost openAlone(const db::Query& listed) {
    db::Query q(Data_Base());
    q.setSqlText(listed.sqlText());
    for (int i = 0; i < q.paramCount(); ++i)
        q.param(i) = listed.params()[size_t(i)];
    return measured([&] { q.open(); });
}

// The last production day from `from` on that brings the warehouse's labels to `rows`.
QDate dayForRows(db::Database& host, const QDate& from, int rows) {
    db::Query q(host);
    q.setSql({"SELECT d FROM (SELECT data_producao d,",
              "                      SUM(COUNT(*)) OVER (ORDER BY data_producao) acumulado",
              "                 FROM norda_pcp.lote_entrada",
              "                WHERE codigo_almoxarifado = 101 AND data_producao >= :ini",
              "                GROUP BY data_producao) x",
              " WHERE acumulado >= :n ORDER BY d LIMIT 1"});
    q.param("ini").setDate(from);
    q.param("n").setInteger(rows);
    q.open();
    return q.field("d").asDateTime().date();
}

QString f1(double v) {
    return QString::number(v, 'f', 1);
}

void line(const QString& what, const QString& figures) {
    out << "  " << what.leftJustified(48) << figures << "\n";
    out.flush();
}

QString timingText(const Timing& t) {
    return f1(t.shown) + " ms (handler " + f1(t.call) + " ms)";
}

// Best and worst of three runs.
QString bestWorst(TF_BloqueioProducao& f, const std::function<void()>& run) {
    std::vector<Timing> runs;
    for (int i = 0; i < 3; ++i)
        runs.push_back(timed(f, run));
    const auto by = [](const Timing& a, const Timing& b) { return a.shown < b.shown; };
    const Timing best = *std::min_element(runs.begin(), runs.end(), by);
    const Timing worst = *std::max_element(runs.begin(), runs.end(), by);
    return "best " + timingText(best) + ", worst " + f1(worst.shown) + " ms";
}

// ---- the three measurements ---------------------------------------------------------

void memory(TF_BloqueioProducao& f, db::Database& host, long beforeKb) {
    out << "memory with 200,000 rows listed\n";
    f.show();
    QApplication::processEvents();
    const long shownKb = statusKb("VmRSS:");
    const QDate from(2023, 1, 1);
    setFilters(f, {0, from, dayForRows(host, from, 200000)});
    search(f);
    const long listedKb = statusKb("VmRSS:");
    const int rows = f.Q_LoteEntrada->recordCount();
    line("rows listed", QString::number(rows));
    line("resident before the form", QString::number(beforeKb / 1024.0, 'f', 1) + " MiB");
    line("resident with the form shown, empty", QString::number(shownKb / 1024.0, 'f', 1) + " MiB");
    line("resident with the rows listed", QString::number(listedKb / 1024.0, 'f', 1) + " MiB");
    line("bytes per row (from before the form)", f1((listedKb - beforeKb) * 1024.0 / rows));
    line("bytes per row (from the empty form)", f1((listedKb - shownKb) * 1024.0 / rows));
    line("query cache bytes per row", f1(double(f.Q_LoteEntrada->cache().memoryUsed()) / rows) +
                                          " (" + QString::number(f.Q_LoteEntrada->fieldCount()) +
                                          " columns)");
}

QString costText(const Cost& c, bool withServer = true) {
    QString t = f1(c.wall) + " ms, cpu " + f1(c.cpu) + " ms";
    if (withServer && backendPid)
        t += " + server cpu " + f1(c.server) + " ms";
    return t;
}

void searchAgainstPsql(TF_BloqueioProducao& f, const QString& conninfo, const QString& title,
                       const Filter& filter) {
    out << title << "\n";
    setFilters(f, filter);
    Timing calls{1e18, 1e18};
    const Cost ours = bestOf3([&] {
        const Timing t = search(f);
        if (t.shown < calls.shown)
            calls = t;
    });
    const db::Query& q = *f.Q_LoteEntrada;
    const PsqlStatement s = forPsql(q);
    const Cost alone = bestOf3([&] { openAlone(q); });
    const Cost prepared = psqlBest(conninfo, {s.prepare, s.execute});
    const Cost copied = psqlBest(conninfo, {"COPY (" + s.literals + ") TO STDOUT"});
    const Cost startUp = psqlBest(conninfo, {"SELECT 1"});
    double executionMs = -1;
    const QString plan = QString::fromUtf8(
        psql(conninfo, {s.prepare, "EXPLAIN (ANALYZE, TIMING OFF) " + s.execute}, false));
    const QStringList planLines = labelTableLines(plan, executionMs);

    line("rows listed", QString::number(q.recordCount()));
    line("ours, button to painted grid (best of 3)", costText(ours));
    line("  the handler returned after", f1(calls.call) + " ms");
    line("  the statement opened alone (best of 3)", costText(alone));
    line("  server execution in EXPLAIN ANALYZE", f1(executionMs) + " ms");
    line("psql PREPARE/EXECUTE to /dev/null (best of 3)", costText(prepared, false));
    line("psql COPY of the same, values written in", costText(copied, false));
    line("psql start-up and session alone", costText(startUp, false));
    const double reference = std::min(prepared.wall, copied.wall);
    line("ratio ours/psql (goal <= 1.3)",
         QString::number(ours.wall / reference, 'f', 2) + " (" +
             QString::number(ours.wall / std::max(1.0, reference - startUp.wall), 'f', 2) +
             " against psql without its start-up)");
    out << "  plan lines reading the label table:\n";
    for (const QString& l : planLines)
        out << "    " << l.trimmed() << "\n";
    static const QRegularExpression seqScan(QStringLiteral("Seq Scan on lote_entrada "));
    out << "  sequential scan of norda_pcp.lote_entrada: "
        << (seqScan.match(plan).hasMatch() ? "yes" : "no") << "\n";
    out.flush();
}

// ---- row-level security -------------------------------------------------------------

// The labels statement as the form ran it, opened alternately by the superuser
// (whom the row-level policies do not apply to) and by a plant user who passed
// the role gate (policies checked, once per statement): median wall time and
// median server execution time of each, and their ratio.
struct RowSecurityRun {
    std::vector<double> wall, server;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double serverExecutionMs(db::Database& d, const db::Query& listed) {
    db::Query q(d);
    q.setSqlText("EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) " + listed.sqlText());
    for (int i = 0; i < q.paramCount(); ++i)
        q.param(i) = listed.params()[size_t(i)];
    q.open();
    static const QRegularExpression execution(QStringLiteral("\"Execution Time\": ([0-9.]+)"));
    return execution.match(q.field(0).asString()).captured(1).toDouble();
}

void rowSecurityCost(const QString& conninfo, const QString& title, const db::Query& listed,
                     int runs) {
    out << "row-level security: " << title << "\n";
    // A role password for this run only; the bench database is private.
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    db::Database super;
    super.setParams({QStringLiteral("SERVER NAME=") + conninfo});
    super.open();
    for (const QString& call : kSessionSetUp)
        super.execute(call);
    {
        db::Query q(super);
        q.setSql(
            {"UPDATE norda.papel_senha SET senha_hash = public.crypt(:s, public.gen_salt('bf', 4))",
             " WHERE papel = 'norda_user'"});
        q.param("s").setText(password);
        q.execSql();
    }
    db::Database plant;
    plant.setParams(
        {QStringLiteral("SERVER NAME=") + conninfo + QStringLiteral(" user=cq_supervisor")});
    plant.open();
    {
        db::Query q(plant);
        q.setSql({"SELECT norda.habilita_papel('norda_user', :s) FROM dual"});
        q.param("s").setText(password);
        q.open();
    }
    for (const QString& call : kSessionSetUp)
        plant.execute(call);

    RowSecurityRun bySuper, byPlant;
    int rowsSuper = 0, rowsPlant = 0;
    auto once = [&](db::Database& d, RowSecurityRun& run, int& rows) {
        db::Query q(d);
        q.setSqlText(listed.sqlText());
        for (int i = 0; i < q.paramCount(); ++i)
            q.param(i) = listed.params()[size_t(i)];
        run.wall.push_back(measured([&] { q.open(); }).wall);
        rows = q.recordCount();
        run.server.push_back(serverExecutionMs(d, listed));
    };
    once(super, bySuper, rowsSuper); // warm both first
    once(plant, byPlant, rowsPlant);
    bySuper = {};
    byPlant = {};
    for (int i = 0; i < runs; ++i) {
        once(super, bySuper, rowsSuper);
        once(plant, byPlant, rowsPlant);
    }
    line("rows (superuser / plant user)",
         QString::number(rowsSuper) + " / " + QString::number(rowsPlant));
    line("median open, superuser (no policies)", f1(median(bySuper.wall)) + " ms");
    line("median open, plant user (policies)", f1(median(byPlant.wall)) + " ms");
    line("ratio plant/superuser, open (goal <= 1.05)",
         QString::number(median(byPlant.wall) / median(bySuper.wall), 'f', 3));
    line("median server execution, superuser", f1(median(bySuper.server)) + " ms");
    line("median server execution, plant user", f1(median(byPlant.server)) + " ms");
    line("ratio plant/superuser, server (goal <= 1.05)",
         QString::number(median(byPlant.server) / median(bySuper.server), 'f', 3));
}

// The status that the fewest rows have is filtered out; the rest stay visible.
ui::ColumnFilter mostRows(const db::Query& q) {
    const int status = q.fieldIndex("STATUS");
    std::map<QString, int> counts;
    for (int row = 0; row < q.recordCount(); ++row)
        ++counts[q.text(row, status)];
    const auto fewest = std::min_element(counts.begin(), counts.end(),
                                         [](auto& a, auto& b) { return a.second < b.second; });
    QStringList kept;
    for (const auto& [text, count] : counts)
        if (text != fewest->first)
            kept << text;
    return ui::ColumnFilter::values(kept);
}

// The parts of a walk over the visible rows, each alone.
void walkParts(TF_BloqueioProducao& f) {
    ui::DataGrid& grid = *f.cxGridLoteEntrada;
    db::Query& q = *f.Q_LoteEntrada;
    std::vector<int> rows;
    const Cost listing = bestOf3([&] {
        grid.expandAll();
        rows = grid.visibleRows();
    });
    const Cost moving = bestOf3([&] {
        q.disableControls();
        for (int row : rows)
            q.moveTo(row);
        q.enableControls();
    });
    const int tick = q.fieldIndex("SELECIONADO");
    const Cost ticking = bestOf3([&] {
        q.disableControls();
        for (int row : rows)
            q.setCell(row, tick, q.value(row, tick));
        q.enableControls();
    });
    line("  walk: expand and list the visible rows", f1(listing.wall) + " ms");
    line("  walk: move the current row through them", f1(moving.wall) + " ms");
    line("  walk: set their tick cells", f1(ticking.wall) + " ms");
}

void selection(TF_BloqueioProducao& f, db::Database& host) {
    out << "selection over about 100,000 listed rows\n";
    const QDate from(2023, 1, 1);
    const QDate to = dayForRows(host, from, 100000);
    setFilters(f, {0, from, to});
    const Timing listed = search(f);
    line("rows listed, production " + from.toString(Qt::ISODate) + " to " +
             to.toString(Qt::ISODate),
         QString::number(f.Q_LoteEntrada->recordCount()) + " in " + timingText(listed));
    const int aba = TF_BloqueioProducao::AbaEtiquetas;
    line("select all, no grid filter (query re-run)",
         costText(bestOf3([&] { timed(f, [&] { f.selecionarTodos(aba); }); })));
    line("totals, every row ticked", bestWorst(f, [&] { f.atualizarTotais(aba); }));
    line("invert, no grid filter", bestWorst(f, [&] { f.inverterSelecao(aba); }));

    ui::DataGrid& grid = *f.cxGridLoteEntrada;
    const Timing filtering = timed(
        f, [&] { grid.setColumnFilter(grid.columnIndex("STATUS"), mostRows(*f.Q_LoteEntrada)); });
    line("grid filter on STATUS set",
         QString::number(grid.visibleRows().size()) + " rows visible, " + timingText(filtering));
    line("select all, grid filtered (walk)", bestWorst(f, [&] { f.selecionarTodos(aba); }));
    line("totals, visible rows ticked", bestWorst(f, [&] { f.atualizarTotais(aba); }));
    line("invert, grid filtered (walk)", bestWorst(f, [&] { f.inverterSelecao(aba); }));
    walkParts(f);
    grid.clearFilters();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString conninfo = qEnvironmentVariable("CQ_BENCH_CONNINFO");
    if (conninfo.isEmpty())
        qFatal("CQ_BENCH_CONNINFO is not set (run through make bench)");
    answerModals(app);

    // The host's session, adopted by the module as the host does.
    db::Database host;
    host.setParams({QStringLiteral("SERVER NAME=") + conninfo});
    host.open();
    for (const QString& call : kSessionSetUp)
        host.execute(call);
    modulo::startup();
    Data_Base().adopt(host.handle());
    {
        db::Query pid(Data_Base());
        pid.setSqlText(QStringLiteral("SELECT pg_backend_pid()"));
        pid.open();
        backendPid = pid.field(0).asInteger();
        if (backendCpuMs() == 0 && !QFile::exists(QStringLiteral("/proc/%1").arg(backendPid)))
            backendPid = 0; // the server runs elsewhere
    }

    try {
        const long beforeKb = statusKb("VmRSS:");
        FormPtr<TF_BloqueioProducao> form = TF_Single_Form5::create<TF_BloqueioProducao>();
        // Memory first, while the process has not yet held larger lists.
        memory(*form, host, beforeKb);
        searchAgainstPsql(*form, conninfo, "labels search: company 1, warehouse 101", {});
        rowSecurityCost(conninfo, "labels of company 1, warehouse 101", *form->Q_LoteEntrada, 5);
        searchAgainstPsql(*form, conninfo,
                          "labels search: company 1, warehouse 101, product 1001, "
                          "production 2024-03-01 to 2024-03-31",
                          {1001, QDate(2024, 3, 1), QDate(2024, 3, 31)});
        rowSecurityCost(conninfo, "labels of product 1001, March 2024", *form->Q_LoteEntrada, 15);
        selection(*form, host);
        out << "modal boxes answered: " << modalBoxes << "\n";
        form.reset();
    } catch (const std::exception& e) {
        qFatal("bench_form: %s", e.what());
    }
    modulo::shutdown();
    return 0;
}
