// The quality-control form over the bulk labels: the labels search from the
// button to a painted grid against one warm psql session running the same
// statement with the same values, alternated; the database time of the
// selective searches, first and later; the plans of the searches users run
// most, as the module's own session runs them (auto_explain there); select all, invert and totals
// over 100,000 listed rows; the export of a list to a file by the form against the writer alone;
// resident memory with 200,000 rows listed; the labels statement as the superuser against a plant
// user under the row-level policies.

#include "bench/kit/BenchKit.h"

#include "common/NumEdit.h"
#include "host/C_Form5.h"
#include "host/ModuleApplication.h"
#include "host/U_Datamodule_Library.h"
#include "module/ModuleEntry.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/db/Transaction.h"
#include "platform/excel/Excel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/RadioGroup.h"
#include "quality/U_BloqueioProducao.h"
#include "tests/support/janela_apoio.h"

#include <libpq-fe.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <map>

namespace {

QTextStream out(stdout);
int modalBoxes = 0;
// Answers the modal windows of one step (the export's) before the default does.
std::function<bool(QWidget*)> modalHook;

const QStringList kSessionSetUp = {"CALL NORDA.SET_NLS_PARAMETERS()",
                                   "CALL PKG_NORDA.SET_EMPRESA(1)"};
// Lists longer than this are capped by production date, as a user would at
// that size, so that the wide search stays one that users run.
constexpr int kWideRows = 250000;

// CQ_BENCH_PARTS=searches,export runs only those parts; all when unset.
bool partWanted(const QString& part) {
    const QString parts = qEnvironmentVariable("CQ_BENCH_PARTS");
    return parts.isEmpty() || parts.split(QLatin1Char(',')).contains(part);
}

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

// Our session's server process: its CPU time is the database time of what we ask.
qint64 backendPid = 0; // 0: the server runs elsewhere

double backendCpuMs() {
    return backendPid ? bench::processCpuMs(backendPid) : 0;
}

// A box that shows up is answered so that nothing blocks, and counted.
void answerModals(QApplication& app) {
    auto* timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || (modalHook && modalHook(w)))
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
    timer->start(2);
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
    s.prepare = "PREPARE s(" + types.join(", ") + ") AS " + parsed.text + ";";
    s.execute = "EXECUTE s(" + values.join(", ") + ");";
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

// The plan lines that read the label table, with their conditions.
QStringList labelTableLines(const QStringList& plan) {
    static const QRegularExpression node(
        QStringLiteral("on lote_entrada le\\b|\\b(ix|pk)_lote_entrada"));
    static const QRegularExpression detail(
        QStringLiteral("^\\s*(Index Cond|Filter|Recheck Cond|Rows Removed|Heap Blocks|Buffers)"));
    QStringList lines;
    bool inNode = false;
    for (const QString& line : plan) {
        if (line.contains("->") || line.contains(" on ") || line.contains(" using "))
            inNode = node.match(line).hasMatch();
        if (inNode && (node.match(line).hasMatch() || detail.match(line).hasMatch()))
            lines << line;
    }
    return lines;
}

double planFigure(const QStringList& plan, const QString& name) {
    const QRegularExpression re(name + QStringLiteral(": ([0-9.]+) ms"));
    for (const QString& line : plan)
        if (const auto m = re.match(line); m.hasMatch())
            return m.captured(1).toDouble();
    return -1;
}

// A sequential scan of the label or history table, or a hash built over one.
// auto_explain's "duration: X ms" of the statement (instrumented: slower
// than the bare run).
double moduleDuration(const QStringList& plan) {
    static const QRegularExpression re(QStringLiteral("duration: ([0-9.]+) ms"));
    for (const QString& line : plan)
        if (const auto m = re.match(line); m.hasMatch())
            return m.captured(1).toDouble();
    return 0;
}

bool readsAWholeTable(const QStringList& plan) {
    static const QRegularExpression whole(
        QStringLiteral("Seq Scan on (lote_entrada|hist_bloqueio_lote_entrada)\\b"));
    return std::any_of(plan.begin(), plan.end(),
                       [](const QString& l) { return whole.match(l).hasMatch(); });
}

// ---- the plan the module's session runs ------------------------------------------------

// auto_explain loaded in the module's own session (the host's session it
// adopted; LOAD needs the superuser the benchmark runs as), its plans sent
// to this client as notices: the plan of the statement exactly as the
// module bound, prepared or declared it, not one psql settled on.
void collectNotice(void* into, const char* message) {
    static_cast<QStringList*>(into)->append(QString::fromUtf8(message));
}

void ignoreNotice(void*, const char*) {}

QStringList modulePlan(const std::function<void()>& search, const QString& statementMark) {
    db::Database& d = Data_Base();
    auto* conn = static_cast<PGconn*>(d.handle());
    d.execute("LOAD 'auto_explain'");
    for (const char* set :
         {"SET auto_explain.log_analyze = on", "SET auto_explain.log_buffers = on",
          "SET auto_explain.log_timing = on", "SET auto_explain.log_level = notice",
          "SET auto_explain.log_format = text"})
        d.execute(QString::fromLatin1(set));
    QStringList notices;
    PQsetNoticeProcessor(conn, collectNotice, &notices);
    d.execute("SET auto_explain.log_min_duration = 0");
    search();
    d.execute("SET auto_explain.log_min_duration = -1");
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    for (const QString& n : notices)
        if (n.contains(statementMark))
            return n.split('\n');
    return {};
}

// ---- the form ------------------------------------------------------------------------

struct Filter {
    Filter(int product = 0, QDate from = {}, QDate to = {})
        : product(product)
        , from(from)
        , to(to) {}

    int product;
    QDate from, to; // production dates; none when invalid
    QString label;  // typed into the label field
    long long pallet = 0;
    int chamber = 0;
    long long address = 0;
    long long salesOrder = 0;
};

// The form's parts, by object name.
template <class T = QWidget> T* part(const QWidget& f, const char* name) {
    return testing::filho<T>(f, name);
}

db::Query& labels(const QWidget& f) {
    return *part<db::Query>(f, "Q_LoteEntrada");
}

ui::DataGrid& labelsGrid(const QWidget& f) {
    return *part<ui::DataGrid>(f, "cxGridLoteEntrada");
}

// The filters set straight into the fields, outside the clock; what is timed
// is the search the user starts.
void setFilters(const QWidget& f, const Filter& filter) {
    part<TNumEdit>(f, "edtEmpresa")->setValue(1);
    part<TNumEdit>(f, "edtAlmoxarifado")->setValue(101);
    part<TRadioGroup>(f, "RdG_Situacao")->setItemIndex(2);          // "Todos"
    part<TRadioGroup>(f, "RdG_SituacaoEtiquetas")->setItemIndex(1); // "Todas"
    part<TNumEdit>(f, "edtProduto")->setValue(filter.product);
    part<TNumEdit>(f, "edtPallet")->setValue(double(filter.pallet));
    part<TNumEdit>(f, "edtCamara")->setValue(filter.chamber);
    part<TNumEdit>(f, "edtEndereco")->setValue(double(filter.address));
    part<TNumEdit>(f, "edtOrdemVenda")->setValue(double(filter.salesOrder));
    // The label field opens only through its box, as a user opens it.
    auto* labelBox = part<QCheckBox>(f, "ckbEtiqueta");
    if (labelBox->isChecked() == filter.label.isEmpty())
        labelBox->click();
    part<QLineEdit>(f, "edtEtiqueta")->setText(filter.label);
    const bool dates = filter.from.isValid();
    part<QCheckBox>(f, "ckbDataProducao")->setChecked(dates);
    auto* fromEdit = part<ui::DateEdit>(f, "edtDataProducaoIni");
    auto* toEdit = part<ui::DateEdit>(f, "edtDataProducaoFim");
    for (ui::DateEdit* e : {fromEdit, toEdit}) {
        e->setEnabled(dates);
        if (!dates)
            e->clearValue();
    }
    if (dates) {
        fromEdit->setDate(filter.from);
        toEdit->setDate(filter.to);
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
    labelsGrid(f).grab();
    r.shown = msSince(t);
    return r;
}

// A search as users start it: Localizar, or Enter in the label field when
// a label is typed.
Timing search(TF_BloqueioProducao& f) {
    auto* label = part<QLineEdit>(f, "edtEtiqueta");
    auto* find = part<QAbstractButton>(f, "B_Localizar");
    return timed(f, [&] {
        if (label->text().isEmpty())
            find->click();
        else
            QTest::keyClick(label, Qt::Key_Return);
    });
}

// Medians of repeated runs of one of the form's steps, no reference.
bench::Samples repeated(TF_BloqueioProducao& f, const std::function<void()>& run) {
    bench::Samples s;
    for (int i = 0; i < bench::rounds(); ++i)
        s.add(timed(f, run).shown);
    return s;
}

QString f1(double v) {
    return QString::number(v, 'f', 1);
}

void line(const QString& what, const QString& figures) {
    out << "  " << what.leftJustified(50) << figures << "\n";
    out.flush();
}

qint64 scalar(db::Database& host, const QString& sql) {
    db::Query q(host);
    q.setSqlText(sql);
    q.open();
    return q.isEmpty() ? 0 : qint64(q.field(0).asFloat());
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
    return q.isEmpty() ? QDate(2099, 12, 31) : q.field("d").asDateTime().date();
}

// ---- memory ---------------------------------------------------------------------------

void memory(TF_BloqueioProducao& f, db::Database& host, long beforeKb) {
    out << "memory with 200,000 rows listed\n";
    f.show();
    QApplication::processEvents();
    const long shownKb = statusKb("VmRSS:");
    const QDate from(2023, 1, 1);
    setFilters(f, {0, from, dayForRows(host, from, 200000)});
    search(f);
    const long listedKb = statusKb("VmRSS:");
    const int rows = labels(f).recordCount();
    line("rows listed", QString::number(rows));
    line("resident before the form", QString::number(beforeKb / 1024.0, 'f', 1) + " MiB");
    line("resident with the form shown, empty", QString::number(shownKb / 1024.0, 'f', 1) + " MiB");
    line("resident with the rows listed", QString::number(listedKb / 1024.0, 'f', 1) + " MiB");
    line("bytes per row (from before the form)", f1((listedKb - beforeKb) * 1024.0 / rows));
    line("bytes per row (from the empty form)", f1((listedKb - shownKb) * 1024.0 / rows));
    line("query cache bytes per row", f1(double(labels(f).cache().memoryUsed()) / rows) + " (" +
                                          QString::number(labels(f).fieldCount()) + " columns)");
    bench::summary(QStringLiteral("form: resident bytes per listed row (200k)"),
                   (listedKb - shownKb) * 1024.0 / rows, bench::kNoReference, "B/row", "");
}

// ---- searches -----------------------------------------------------------------------

struct SearchCase {
    QString title;
    Filter filter;
    bool selective = false; // judged by database time, not against psql
    double goalMs = 0;      // database time of later searches; 0: informs only
};

// A figure of the statement's plan, its values bound as the form bound them.
double explainFigure(db::Database& d, const db::Query& listed, const QString& options,
                     const QString& figure) {
    db::Query q(d);
    q.setSqlText("EXPLAIN (" + options + ", FORMAT JSON) " + listed.sqlText());
    for (int i = 0; i < q.paramCount(); ++i)
        q.param(i) = listed.params()[size_t(i)];
    q.open();
    const QRegularExpression re("\"" + figure + "\": ([0-9.]+)");
    return re.match(q.field(0).asString()).captured(1).toDouble();
}

// Planning of the statement as a list is planned: for all its rows, not
// compiled, in the module's own session.
double planningMs(const db::Query& listed) {
    db::Transaction tx(Data_Base());
    Data_Base().execute(QStringLiteral("SELECT set_config('cursor_tuple_fraction', '1', true),"
                                       " set_config('jit', 'off', true)"));
    return explainFigure(Data_Base(), listed, QStringLiteral("SUMMARY ON"),
                         QStringLiteral("Planning Time"));
}

// The form's search against the same statement in the warm psql session,
// alternated; the plan psql's session settles on, with buffers.
void searchAgainstPsql(TF_BloqueioProducao& f, bench::PsqlSession& psql, const SearchCase& c) {
    out << c.title << "\n";
    setFilters(f, c.filter);
    // The first search of this filter combination: the statement is new to the session.
    const double firstServer = backendCpuMs();
    const Timing first = search(f);
    const double firstServerMs = backendCpuMs() - firstServer;
    const db::Query& q = labels(f);
    const PsqlStatement s = forPsql(q);
    psql.run(QStringLiteral("DEALLOCATE ALL;"));
    psql.run(s.prepare);

    // Runs of the labels statement on a generic plan, in this session.
    const auto genericRuns = [] {
        return scalar(Data_Base(),
                      "SELECT COALESCE(sum(generic_plans), 0) FROM pg_prepared_statements"
                      " WHERE statement LIKE '%ORDER BY TMP.CODIGO_PRODUTO%'");
    };
    const qint64 genericBefore = genericRuns();
    bench::Samples ours, handler, oursServer, executed, copied;
    bench::alternate(
        bench::rounds(),
        [&](bool counted) {
            setFilters(f, c.filter);
            const double server = backendCpuMs();
            const Timing t = search(f);
            if (counted) {
                ours.add(t.shown);
                handler.add(t.call);
                oursServer.add(backendCpuMs() - server);
            }
        },
        [&](bool counted) {
            const double e = psql.run(s.execute).wallMs;
            const double k = psql.run("COPY (" + s.literals + ") TO STDOUT;").wallMs;
            if (counted) {
                executed.add(e);
                copied.add(k);
            }
        });
    const qint64 generic = genericRuns() - genericBefore;
    const QStringList psqlPlan = psql.lines("EXPLAIN (ANALYZE, BUFFERS) " + s.execute);
    // One more search, as the later ones run, with the module session's plan.
    const QStringList plan = modulePlan(
        [&] {
            setFilters(f, c.filter);
            search(f);
        },
        QStringLiteral("ORDER BY TMP.CODIGO_PRODUTO"));
    const double reference = std::min(executed.median(), copied.median());
    bench::Samples planned;
    for (int i = 0; i < bench::rounds(); ++i)
        planned.add(planningMs(q));

    line("rows listed", QString::number(q.recordCount()));
    line("ours, first search, button to painted grid", f1(first.shown) + " ms");
    line("ours, later searches", ours.text());
    line("  the handler returned after (median)", f1(handler.median()) + " ms");
    if (backendPid) {
        line("  database time (server CPU), first search", f1(firstServerMs) + " ms");
        line("  database time (server CPU), later searches", oursServer.text());
    }
    line("  runs on a generic plan since the first search",
         QString::number(generic) + " (" + QString::number(ours.count()) +
             " later searches counted, one warm-up)");
    line("  planning per search (its values, module's session)", planned.text());
    line("psql EXECUTE, warm session, output discarded", executed.text());
    line("psql COPY of the same, values written in", copied.text());
    line("ratio of medians, ours / faster psql",
         QString::number(ours.median() / reference, 'f', 2) +
             (c.selective ? "" : " (goal <= 1.3)"));
    line("psql's plan: planning / execution", f1(planFigure(psqlPlan, "Planning Time")) + " / " +
                                                  f1(planFigure(psqlPlan, "Execution Time")) +
                                                  " ms");
    line("the module session's plan (auto_explain): run",
         plan.isEmpty() ? QStringLiteral("not captured")
                        : f1(moduleDuration(plan)) + " ms (load " + bench::loadNow() + ")");
    out << "  the module session's plan lines reading the label table:\n";
    const bool wholePlan = qEnvironmentVariableIsSet("CQ_BENCH_PLANS");
    for (const QString& l : wholePlan ? plan : labelTableLines(plan))
        out << "    " << l.trimmed() << "\n";
    const bool whole = plan.isEmpty() || readsAWholeTable(plan);
    out << "  sequential scan of the label or history table (module's plan): "
        << (plan.isEmpty() ? "unknown"
            : whole        ? "yes"
                           : "no")
        << "; in psql's plan: " << (readsAWholeTable(psqlPlan) ? "yes" : "no") << "\n";
    out.flush();

    const QString spread = QStringLiteral("ours %1-%2 ms, %3 rows")
                               .arg(ours.min(), 0, 'f', 0)
                               .arg(ours.max(), 0, 'f', 0)
                               .arg(q.recordCount());
    if (c.selective) {
        bench::summary(c.title + ": database time, 1st", firstServerMs, bench::kNoReference, "ms",
                       "");
        bench::summary(c.title + ": database time, later", oursServer.median(), bench::kNoReference,
                       "ms", c.goalMs > 0 ? "<= " + QString::number(c.goalMs) : QString(),
                       QStringLiteral("%1-%2 ms")
                           .arg(oursServer.min(), 0, 'f', 1)
                           .arg(oursServer.max(), 0, 'f', 1));
        bench::summary(c.title + ": full scans of labels/history, module's plan", whole ? 1 : 0,
                       bench::kNoReference, "scans", "<= 0");
        bench::summary(c.title + ": later searches on a generic plan", double(generic),
                       bench::kNoReference, "runs", "");
        bench::summary(c.title + ": planning per search", planned.median(), bench::kNoReference,
                       "ms", "");
    } else {
        bench::summary(c.title + ": button to grid vs psql", ours.median(), reference, "ms",
                       "<= 1.3", spread);
        bench::summary(c.title + ": server execution, psql's plan",
                       planFigure(psqlPlan, "Execution Time"), bench::kNoReference, "ms", "");
        bench::summary(c.title + ": server run, module's plan", moduleDuration(plan),
                       bench::kNoReference, "ms", "");
        bench::summary(c.title + ": full scans of labels/history, module's plan", whole ? 1 : 0,
                       bench::kNoReference, "scans", "");
        bench::summary(c.title + ": planning per search", planned.median(), bench::kNoReference,
                       "ms", "");
    }
}

// ---- row-level security -------------------------------------------------------------

// The labels statement as the form ran it, opened alternately by the superuser
// (whom the row-level policies do not apply to) and by a plant user who passed
// the role gate (policies checked, once per statement): median wall time and
// median server execution time of each, and their ratio.
struct RowSecurityRun {
    bench::Samples wall, server;
};

double serverExecutionMs(db::Database& d, const db::Query& listed) {
    return explainFigure(d, listed, QStringLiteral("ANALYZE, TIMING OFF"),
                         QStringLiteral("Execution Time"));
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
    auto once = [&](db::Database& d, RowSecurityRun& run, int& rows, bool counted) {
        db::Query q(d);
        q.setSqlText(listed.sqlText());
        for (int i = 0; i < q.paramCount(); ++i)
            q.param(i) = listed.params()[size_t(i)];
        QElapsedTimer t;
        t.start();
        q.open();
        const double wall = t.nsecsElapsed() / 1e6;
        rows = q.recordCount();
        const double server = serverExecutionMs(d, listed);
        if (counted) {
            run.wall.add(wall);
            run.server.add(server);
        }
    };
    bench::alternate(
        runs, [&](bool counted) { once(super, bySuper, rowsSuper, counted); },
        [&](bool counted) { once(plant, byPlant, rowsPlant, counted); });
    line("rows (superuser / plant user)",
         QString::number(rowsSuper) + " / " + QString::number(rowsPlant));
    line("median open, superuser (no policies)", f1(bySuper.wall.median()) + " ms");
    line("median open, plant user (policies)", f1(byPlant.wall.median()) + " ms");
    line("ratio plant/superuser, open (goal <= 1.05)",
         QString::number(byPlant.wall.median() / bySuper.wall.median(), 'f', 3));
    line("median server execution, superuser", f1(bySuper.server.median()) + " ms");
    line("median server execution, plant user", f1(byPlant.server.median()) + " ms");
    line("ratio plant/superuser, server (goal <= 1.05)",
         QString::number(byPlant.server.median() / bySuper.server.median(), 'f', 3));
}

// ---- selection ------------------------------------------------------------------------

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
    ui::DataGrid& grid = labelsGrid(f);
    db::Query& q = labels(f);
    std::vector<int> rows;
    const bench::Samples listing = repeated(f, [&] {
        grid.expandAll();
        rows = grid.visibleRows();
    });
    const bench::Samples moving = repeated(f, [&] {
        q.disableControls();
        for (int row : rows)
            q.moveTo(row);
        q.enableControls();
    });
    const int tick = q.fieldIndex("SELECIONADO");
    const bench::Samples ticking = repeated(f, [&] {
        q.disableControls();
        for (int row : rows)
            q.setCell(row, tick, q.value(row, tick));
        q.enableControls();
    });
    line("  walk: expand and list the visible rows", listing.text());
    line("  walk: move the current row through them", moving.text());
    line("  walk: set their tick cells", ticking.text());
}

void selection(TF_BloqueioProducao& f, db::Database& host) {
    out << "selection over about 100,000 listed rows (each step painted)\n";
    const QDate from(2023, 1, 1);
    const QDate to = dayForRows(host, from, 100000);
    setFilters(f, {0, from, to});
    const Timing listed = search(f);
    line("rows listed, production " + from.toString(Qt::ISODate) + " to " +
             to.toString(Qt::ISODate),
         QString::number(labels(f).recordCount()) + " in " + f1(listed.shown) + " ms");
    auto* selectAll = part<QAbstractButton>(f, "b_SelecionarTodos");
    auto* invert = part<QAbstractButton>(f, "b_InverterSelecao");
    ui::DataGrid& grid = labelsGrid(f);
    // One tick changed in the first visible row: the totals follow over
    // every ticked row.
    auto tickOne = [&] {
        ui::GridModel* model = grid.model();
        const QModelIndex cell =
            model->indexOfSourceRow(grid.visibleRows().front(), grid.columnIndex("SELECIONADO"));
        const bool ticked = model->data(cell, Qt::CheckStateRole).toInt() == Qt::Checked;
        model->setData(cell, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    };
    const bench::Samples all = repeated(f, [&] { selectAll->click(); });
    line("select all, no grid filter (query re-run)", all.text());
    line("one tick, totals over every row ticked", repeated(f, tickOne).text());
    line("invert, no grid filter", repeated(f, [&] { invert->click(); }).text());
    bench::summary(QStringLiteral("form: select all over 100k rows (query re-run)"), all.median(),
                   bench::kNoReference, "ms", "");

    const Timing filtering =
        timed(f, [&] { grid.setColumnFilter(grid.columnIndex("STATUS"), mostRows(labels(f))); });
    line("grid filter on STATUS set", QString::number(grid.visibleRows().size()) +
                                          " rows visible, " + f1(filtering.shown) + " ms");
    line("select all, grid filtered (walk)", repeated(f, [&] { selectAll->click(); }).text());
    line("one tick, totals over the visible rows ticked", repeated(f, tickOne).text());
    line("invert, grid filtered (walk)", repeated(f, [&] { invert->click(); }).text());
    walkParts(f);
    grid.clearFilters();
}

// ---- export ---------------------------------------------------------------------------

// The listed cells taken out of the grid before the clock starts, for the
// writer alone.
class ExtractedSheet : public excel::SheetSource {
public:
    explicit ExtractedSheet(const ui::GridExport& view) {
        for (const ui::GridExport::Column& c : view.columns())
            columns_.push_back({c.caption, c.displayFormat, c.width / 7});
        for (const ui::GridExport::Line& l : view.lines()) {
            if (l.kind != ui::GridExport::Line::Kind::Row)
                continue;
            for (int c = 0; c < columnCount(); ++c) {
                const db::Variant v = view.value(l.sourceRow, c);
                cells_.push_back(v.isNull() ? excel::Cell::empty()
                                 : v.kind() == db::Variant::Kind::DateTime
                                     ? excel::Cell::fromDateTime(v.toDateTime())
                                 : v.isNumeric() ? excel::Cell::fromNumber(v.toDouble())
                                                 : excel::Cell::fromText(v.toString()));
            }
        }
    }
    int columnCount() const override { return int(columns_.size()); }
    excel::ColumnSpec column(int c) const override { return columns_[size_t(c)]; }
    int rowCount() const override { return int(cells_.size()) / std::max(1, columnCount()); }
    excel::Cell cell(int row, int col) const override {
        return cells_[size_t(row) * columns_.size() + size_t(col)];
    }

private:
    std::vector<excel::ColumnSpec> columns_;
    std::vector<excel::Cell> cells_;
};

// The form's Exportar button to a finished file, the save dialog answered by
// typing the name as a user would.
double exportThroughForm(TF_BloqueioProducao& f, const QString& path) {
    QFile::remove(path);
    modalHook = [&](QWidget* w) {
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                name && name->text() != path) {
                name->setText(path);
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }
            return true;
        }
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->text() == QStringLiteral("Exportação do grid concluída.")) {
            box->button(QMessageBox::Ok)->click();
            return true;
        }
        return false;
    };
    QElapsedTimer t;
    t.start();
    part<QAbstractButton>(f, "Spb_ExportaExcel")->click();
    const double ms = msSince(t);
    modalHook = nullptr;
    if (!QFile::exists(path))
        qFatal("the form's export wrote no file");
    return ms;
}

void exportList(TF_BloqueioProducao& f, db::Database& host) {
    out << "export of a listed search to .xlsx\n";
    const QDate from(2024, 1, 1);
    setFilters(f, {0, from, dayForRows(host, from, 20000)});
    search(f);
    QTemporaryDir dir;
    const ExtractedSheet sheet(labelsGrid(f).exportView());
    bench::Samples form, writer;
    bench::alternate(
        bench::rounds(),
        [&](bool counted) {
            const double ms = exportThroughForm(f, dir.filePath("form.xlsx"));
            if (counted)
                form.add(ms);
        },
        [&](bool counted) {
            QElapsedTimer t;
            t.start();
            excel::writeXlsx(dir.filePath("writer.xlsx"), sheet);
            if (counted)
                writer.add(msSince(t));
        });
    line("rows x columns",
         QString::number(sheet.rowCount()) + " x " + QString::number(sheet.columnCount()));
    line("form: Exportar to a finished file", form.text());
    line("writer alone, cells taken out beforehand", writer.text());
    line("ratio of medians", QString::number(form.median() / writer.median(), 'f', 2));
    bench::summary(
        QStringLiteral("form: export %1 rows, form path vs writer alone").arg(sheet.rowCount()),
        form.median(), writer.median(), "ms", "",
        QStringLiteral("form %1-%2 ms").arg(form.min(), 0, 'f', 0).arg(form.max(), 0, 'f', 0));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString conninfo = bench::conninfo();
    answerModals(app);

    // The host's session, adopted by the module as the host does.
    db::Database host;
    host.setParams({QStringLiteral("SERVER NAME=") + conninfo});
    host.open();
    for (const QString& call : kSessionSetUp)
        host.execute(call);
    modulo::startup();
    Data_Base().adopt(host.handle());
    backendPid = scalar(host, QStringLiteral("SELECT pg_backend_pid()"));
    if (bench::processCpuMs(backendPid) == 0)
        backendPid = 0;

    try {
        bench::PsqlSession psql(conninfo, kSessionSetUp);
        const long beforeKb = statusKb("VmRSS:");
        FormPtr<TF_BloqueioProducao> form = TF_Single_Form5::create<TF_BloqueioProducao>();
        // Memory first, while the process has not yet held larger lists.
        if (partWanted("memory"))
            memory(*form, host, beforeKb);
        else
            form->show();

        // Real values of the bulk labels for the selective searches.
        const qint64 warehouseRows = scalar(
            host, "SELECT count(*) FROM norda_pcp.lote_entrada WHERE codigo_almoxarifado = 101");
        const qint64 labelId =
            scalar(host, "SELECT max(id_lote_entrada) FROM norda_pcp.lote_entrada"
                         " WHERE codigo_almoxarifado = 101 AND expedido = 0"
                         " AND cancelado = 0 AND id_pallet IS NOT NULL");
        const QString label = QString::number(
            scalar(host, QStringLiteral("SELECT numero_caixa FROM norda_pcp.lote_entrada"
                                        " WHERE id_lote_entrada = %1")
                             .arg(labelId)));
        const qint64 pallet = scalar(
            host, QStringLiteral(
                      "SELECT id_pallet FROM norda_pcp.lote_entrada WHERE id_lote_entrada = %1")
                      .arg(labelId));

        Filter wide;
        QString wideTitle = "search: warehouse 101";
        if (warehouseRows > kWideRows + kWideRows / 5) {
            wide.from = QDate(2023, 1, 1);
            wide.to = dayForRows(host, wide.from, kWideRows);
            wideTitle += ", made to " + wide.to.toString(Qt::ISODate);
        }
        auto with = [](const std::function<void(Filter&)>& set) {
            Filter f;
            set(f);
            return f;
        };
        const QList<SearchCase> cases = {
            {wideTitle, wide, false},
            {"search: product 1001, made 2024-03",
             {1001, QDate(2024, 3, 1), QDate(2024, 3, 31)},
             false},
            // A product's year: at 1M labels as many as a month at 10M, where a
            // plan may start hashing the whole history instead of probing it.
            {"search: product 1001, made 2024",
             {1001, QDate(2024, 1, 1), QDate(2024, 12, 31)},
             false},
            {"search: label number typed", with([&](Filter& f) { f.label = label; }), true, 10},
            {"search: pallet", with([&](Filter& f) { f.pallet = pallet; }), true, 10},
            {"search: product 1001, made 2024-03-15",
             {1001, QDate(2024, 3, 15), QDate(2024, 3, 15)},
             true},
            {"search: sales order 7001, made 2024-03-15", with([](Filter& f) {
                 f.from = f.to = QDate(2024, 3, 15);
                 f.salesOrder = 7001;
             }),
             true},
            // The generator gives each warehouse one chamber and one address,
            // so the pair alone lists the whole warehouse: a day narrows it.
            {"search: chamber 11, address 1101, made 2024-03-15", with([](Filter& f) {
                 f.from = f.to = QDate(2024, 3, 15);
                 f.chamber = 11;
                 f.address = 1101;
             }),
             true},
        };
        const QString only = qEnvironmentVariable("CQ_BENCH_SEARCH");
        for (const SearchCase& c : cases)
            if (partWanted("searches") && (only.isEmpty() || c.title.contains(only)))
                searchAgainstPsql(*form, psql, c);
        if (partWanted("rowsecurity")) {
            setFilters(*form, cases[1].filter);
            search(*form);
            rowSecurityCost(conninfo, "labels of product 1001, March 2024", labels(*form), 5);
        }
        if (partWanted("selection"))
            selection(*form, host);
        if (partWanted("export"))
            exportList(*form, host);
        out << "modal boxes answered: " << modalBoxes << "\n";
        form.reset();
    } catch (const std::exception& e) {
        qFatal("bench_form: %s", e.what());
    }
    modulo::shutdown();
    return 0;
}
