// Many stations at once: pgbench runs the module's own statements as plant
// users behind the role gate, at 10, 25 and 50 clients, each client a
// station that searches a label number (the quality form's statement as the
// form binds it), reads a label at the inquiry (the station's two
// statements) and blocks 100 labels and releases that block (the key table
// and the block routine, as the block dialog and the document release call
// them). Per run: transactions per second, p95 per statement and failures.
//
// A second run at 50 clients gives the stations overlapping label sets (40
// sets of 100 labels, each sharing half its labels with the next): a block
// the routine refuses because another station changed the labels (P0001)
// is the routine working, not a failure. It ends with the checks that
// matter under contention: no label with two events of one block, no label
// whose history blocks twice or releases twice in a row, no label whose
// flag contradicts its last event, and no deadlock (pg_stat_database).
//
// With a replica (CQ_BENCH_REPLICA_CONNINFO, set by make bench), the 50
// station inquiry runs once on the primary and once on the standby, as the
// superuser on both (a standby session cannot take the role gate's pass
// inside pgbench, which talks to one server only).
//
// Everything the runs write (block records, history rows) is deleted at the
// end and the tables vacuumed, so the benchmark database stays as it was.
// Absolute figures carry the load average beside them.

#include "bench/kit/BenchKit.h"
#include "common/NumEdit.h"
#include "common/SqlResource.h"
#include "host/C_Form5.h"
#include "host/U_Datamodule_Library.h"
#include "module/ModuleEntry.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/ui/RadioGroup.h"
#include "quality/U_BloqueioProducao.h"
#include "tests/support/janela_apoio.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <map>

namespace {

QTextStream out(stdout);

constexpr int kSetsOverlapping = 40;

int seconds() {
    const int s = qEnvironmentVariableIntValue("CQ_BENCH_STATION_SECONDS");
    return s > 0 ? s : 30;
}

void line(const QString& what, const QString& figures) {
    out << "  " << what.leftJustified(58) << figures << "\n";
    out.flush();
}

qint64 scalar(db::Database& d, const QString& sql) {
    db::Query q(d);
    q.setSqlText(sql);
    q.open();
    return q.isEmpty() ? 0 : qint64(q.field(0).asFloat());
}

// ---- the module's statements as pgbench commands ------------------------------------

QString literal(const db::Param& p) {
    bool isNull = false;
    const QByteArray text = p.serverText(isNull);
    if (isNull)
        return QStringLiteral("NULL");
    return QLatin1Char('\'') + QString::fromUtf8(text).replace("'", "''") + QLatin1Char('\'');
}

// PREPARE once per client, EXECUTE per transaction: the text the layer sends
// ($n placeholders, dates typed as timestamp, the rest left to the server),
// with the value equal to `label` replaced by the pgbench variable :numero.
struct Comando {
    QString prepare;
    QString execute;
};

Comando comando(const QString& nome, const db::Query& q, const QString& label) {
    const db::ParsedSql parsed = db::parseSql(q.sqlText());
    QStringList types, values;
    for (int index : parsed.placeholders) {
        const db::Param& p = q.params()[size_t(index)];
        const bool date =
            p.type() == db::Param::Type::Date || p.type() == db::Param::Type::DateTime;
        types << (date ? "timestamp" : "unknown");
        const QString value = literal(p);
        values << (value == "'" + label + "'" ? QStringLiteral("':numero'") : value);
    }
    // pgbench ends a command at a semicolon; the module's texts end without one.
    QString text = parsed.text.trimmed();
    while (text.endsWith(';'))
        text.chop(1);
    return {"PREPARE " + nome + "(" + types.join(", ") + ") AS " + text + ";\n",
            "EXECUTE " + nome + "(" + values.join(", ") + ");\n"};
}

// The label search of the quality form: the statement and values the form
// binds for a label number typed in, as it runs it.
db::Query& buscaDoFormulario(const QWidget& f, const QString& label) {
    using testing::filho;
    filho<TNumEdit>(f, "edtEmpresa")->setValue(1);
    filho<TNumEdit>(f, "edtAlmoxarifado")->setValue(101);
    filho<TRadioGroup>(f, "RdG_Situacao")->setItemIndex(2);          // "Todos"
    filho<TRadioGroup>(f, "RdG_SituacaoEtiquetas")->setItemIndex(1); // "Todas"
    // The label field opens through its box, as a user opens it.
    if (auto* caixa = filho<QCheckBox>(f, "ckbEtiqueta"); !caixa->isChecked())
        caixa->click();
    auto* etiqueta = filho<QLineEdit>(f, "edtEtiqueta");
    etiqueta->setText(label);
    QTest::keyClick(etiqueta, Qt::Key_Return); // Enter in the field searches
    auto& lista = *filho<db::Query>(f, "Q_LoteEntrada");
    // A statement the form never ran would be benchmarked with whatever it holds.
    if (!lista.active() || lista.recordCount() != 1)
        qFatal("the form did not list label %s", qPrintable(label));
    return lista;
}

struct Scripts {
    QString busca, consulta, bloqueio, bloqueioDisputado, consultaSuperusuario;
};

// Each client logs in once, as the module does: the role gate, the session's
// conventions and company, and its statements prepared.
QString entrada(const QString& senha, const QStringList& prepares) {
    return "\\if :logado = 0\n"
           "SELECT norda.habilita_papel('norda_user', '" +
           QString(senha).replace("'", "''") +
           "');\n"
           "CALL NORDA.SET_NLS_PARAMETERS();\n"
           "CALL PKG_NORDA.SET_EMPRESA(1);\n" +
           prepares.join(QString()) +
           "\\set logado 1\n"
           "\\endif\n";
}

QString sorteioEtiqueta() {
    return "\\set id random(:primeira, :ultima)\n"
           "\\set numero 9000000000 + :id\n";
}

// A block of 100 labels and the release of that block, each a transaction
// as the dialogs make them. Disputed: labels another station changed
// meanwhile are the routine's refusal (P0001), kept apart from failures,
// and only a block this station made is released.
QString bloqueio(bool disputado) {
    QString s = disputado ? "\\set n random(0, " + QString::number(kSetsOverlapping - 1) + ")\n"
                          : "\\set n :client_id * :por_cliente + random(0, :por_cliente - 1)\n";
    s += "\\set tok random(1, 2000000000)\n"
         "SELECT ids, primeiro FROM bench_estacoes.conjunto WHERE disputado = " +
         QString(disputado ? "true" : "false") +
         " AND n = :n \\gset\n"
         "BEGIN;\n"
         "DELETE FROM NORDA.CLAUSULA_IN WHERE CHAVE = 1;\n"
         "INSERT INTO NORDA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 1, UNNEST(CAST(':ids' AS "
         "numeric[]));\n";
    const QString chamada = "norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', "
                            "'EST-:client_id-:tok', 'Benchmark de estações.', 1, 0)";
    s += disputado ? "DO $$BEGIN PERFORM " + chamada +
                         "; EXCEPTION WHEN SQLSTATE 'P0001' THEN NULL; END$$;\n"
                   : "SELECT " + chamada + ";\n";
    s += "COMMIT;\n"
         "SELECT COALESCE(MAX(b.id_bloqueio_lote_entrada), 0) AS bloco\n"
         "  FROM norda_pcp.hist_bloqueio_lote_entrada h\n"
         "  JOIN norda_pcp.bloqueio_lote_entrada b ON b.id_bloqueio_lote_entrada = "
         "h.id_bloqueio_lote_entrada\n"
         " WHERE h.id_lote_entrada = :primeiro AND b.numero_documento = 'EST-:client_id-:tok' "
         "\\gset\n"
         "\\if :bloco > 0\n"
         "BEGIN;\n"
         "DELETE FROM NORDA.CLAUSULA_IN WHERE CHAVE = 9;\n"
         "INSERT INTO NORDA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 9, UNNEST(CAST('{' || :bloco || "
         "'}' AS numeric[]));\n"
         "SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 5, 'D', NULL, 'Liberação do "
         "benchmark de estações.', 1, 1);\n"
         "COMMIT;\n"
         "\\endif\n";
    return s;
}

// ---- running pgbench ----------------------------------------------------------------

struct Resultado {
    double tps = 0;
    int falhas = 0;     // failed transactions and aborted clients
    int transacoes = 0; // counted (each client's first, its login, left out)
    std::map<int, std::vector<double>> latencias; // by script, ms
    QString saida;
};

double p95(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
}

Resultado pgbench(const QString& conninfo, int clientes, const QStringList& scripts,
                  const QStringList& definicoes) {
    QTemporaryDir logs;
    QStringList args = {"-n",
                        "-M",
                        "simple",
                        "-c",
                        QString::number(clientes),
                        "-j",
                        "2",
                        "-T",
                        QString::number(seconds()),
                        "-l",
                        "--log-prefix",
                        logs.filePath("tx"),
                        "-D",
                        "logado=0"};
    for (const QString& d : definicoes)
        args << "-D" << d;
    for (const QString& s : scripts)
        args << "-f" << s;
    args << conninfo;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("pgbench"), args);
    p.waitForFinished(-1);
    Resultado r;
    r.saida = QString::fromUtf8(p.readAll());
    static const QRegularExpression tps(QStringLiteral("tps = ([0-9.]+) \\(without initial"));
    r.tps = tps.match(r.saida).captured(1).toDouble();
    static const QRegularExpression falhas(QStringLiteral("number of failed transactions: (\\d+)"));
    r.falhas = falhas.match(r.saida).captured(1).toInt();
    if (r.saida.contains(QStringLiteral("aborted")) || p.exitCode() != 0)
        r.falhas += qMax(1, int(r.saida.count(QStringLiteral("aborted in command"))));
    // client transaction_no time script_no time_epoch time_us
    for (const QFileInfo& f : QDir(logs.path()).entryInfoList({"tx*"}, QDir::Files)) {
        QFile file(f.filePath());
        file.open(QIODevice::ReadOnly);
        for (const QByteArray& l : file.readAll().split('\n')) {
            const QList<QByteArray> c = l.split(' ');
            if (c.size() < 4 || c[1] == "0" || c[2] == "failed" || c[2] == "skipped")
                continue;
            r.latencias[c[3].toInt()].push_back(c[2].toDouble() / 1000.0);
            ++r.transacoes;
        }
    }
    if (r.falhas > 0 || r.tps == 0)
        out << r.saida << "\n";
    return r;
}

QString f1(double v) {
    return QString::number(v, 'f', 1);
}

// ---- the label sets and the checks ----------------------------------------------------

void preparaConjuntos(db::Database& super, int clientes, int porCliente) {
    super.execute("DROP SCHEMA IF EXISTS bench_estacoes CASCADE");
    super.execute("CREATE SCHEMA bench_estacoes");
    super.execute("CREATE TABLE bench_estacoes.conjunto (disputado boolean, n integer, ids text, "
                  "primeiro bigint, PRIMARY KEY (disputado, n))");
    // Free labels of company 1's warehouses, in id order: disjoint sets of
    // 100 for every client, then the overlapping sets further on.
    db::Query q(super);
    q.setSql(
        {"WITH livres AS (",
         "  SELECT le.id_lote_entrada id, row_number() OVER (ORDER BY le.id_lote_entrada) - 1 k",
         "    FROM norda_pcp.lote_entrada le",
         "    JOIN norda_mat.almoxarifado a ON a.codigo_almoxarifado = le.codigo_almoxarifado",
         "   WHERE a.codigo_empresa = 1 AND le.bloqueado = 0 AND le.expedido = 0",
         "     AND le.cancelado = 0 AND le.id_lote_entrada > 1000000",
         "   ORDER BY le.id_lote_entrada LIMIT :total)", "INSERT INTO bench_estacoes.conjunto",
         "SELECT false, k / 100, '{' || string_agg(CAST(id AS text), ',' ORDER BY id) || '}', "
         "min(id)",
         "  FROM livres WHERE k < :disjuntos GROUP BY k / 100", "UNION ALL",
         "SELECT true, s.n, '{' || string_agg(CAST(l.id AS text), ',' ORDER BY l.id) || '}', "
         "min(l.id)",
         "  FROM generate_series(0, :sets - 1) s (n)",
         "  JOIN livres l ON l.k >= :disjuntos + s.n * 50 AND l.k < :disjuntos + s.n * 50 + 100",
         " GROUP BY s.n"});
    const int disjuntos = clientes * porCliente * 100;
    q.param("total").setInteger(disjuntos + kSetsOverlapping * 50 + 50);
    q.param("disjuntos").setInteger(disjuntos);
    q.param("sets").setInteger(kSetsOverlapping);
    q.execSql();
    super.execute("GRANT USAGE ON SCHEMA bench_estacoes TO norda_user");
    super.execute("GRANT SELECT ON bench_estacoes.conjunto TO norda_user");
}

struct Verificacao {
    qint64 duplicadas = 0, contraditorias = 0, divergentes = 0;
};

// The labels of the overlapping sets, after the disputed run.
Verificacao verifica(db::Database& super, qint64 histAntes) {
    Verificacao v;
    const QString etiquetas =
        "SELECT CAST(UNNEST(CAST(c.ids AS bigint[])) AS bigint) FROM bench_estacoes.conjunto c "
        "WHERE c.disputado";
    v.duplicadas =
        scalar(super, "SELECT count(*) FROM (SELECT 1 FROM "
                      "norda_pcp.hist_bloqueio_lote_entrada h WHERE "
                      "h.id_hist_bloqueio_lote_entrada > " +
                          QString::number(histAntes) +
                          " GROUP BY h.id_lote_entrada, "
                          "h.id_bloqueio_lote_entrada, h.bloqueado HAVING count(*) > 1) d");
    v.contraditorias = scalar(
        super, "SELECT count(*) FROM (SELECT h.bloqueado, lag(h.bloqueado) OVER (PARTITION BY "
               "h.id_lote_entrada ORDER BY h.data_operacao, h.id_hist_bloqueio_lote_entrada) "
               "anterior FROM norda_pcp.hist_bloqueio_lote_entrada h WHERE h.id_lote_entrada IN (" +
                   etiquetas + ")) x WHERE x.bloqueado = x.anterior");
    v.divergentes = scalar(
        super, "SELECT count(*) FROM norda_pcp.lote_entrada le WHERE le.id_lote_entrada IN (" +
                   etiquetas +
                   ") AND le.bloqueado <> COALESCE((SELECT h.bloqueado FROM "
                   "norda_pcp.hist_bloqueio_lote_entrada h WHERE h.id_lote_entrada = "
                   "le.id_lote_entrada ORDER BY h.data_operacao DESC, "
                   "h.id_hist_bloqueio_lote_entrada DESC LIMIT 1), 0)");
    return v;
}

qint64 deadlocks(db::Database& super) {
    super.execute("SELECT pg_stat_clear_snapshot()");
    return scalar(super,
                  "SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()");
}

void escreve(const QString& path, const QString& text) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(text.toUtf8());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString conninfo = bench::conninfo();
    auto* boxes = new QTimer(&app);
    QObject::connect(boxes, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    boxes->start(20);

    db::Database super;
    super.setParams({QStringLiteral("SERVER NAME=") + conninfo});
    super.open();
    super.execute("CALL NORDA.SET_NLS_PARAMETERS()");
    super.execute("CALL PKG_NORDA.SET_EMPRESA(1)");
    modulo::startup();
    Data_Base().adopt(super.handle());

    const qint64 primeira = scalar(super, "SELECT min(id_lote_entrada) FROM norda_pcp.lote_entrada "
                                          "WHERE id_lote_entrada > 1000000");
    const qint64 ultima = scalar(super, "SELECT max(id_lote_entrada) FROM norda_pcp.lote_entrada "
                                        "WHERE id_lote_entrada > 1000000");
    if (ultima <= primeira) {
        out << "bench_estacoes: the database has no generated labels\n";
        return 0;
    }
    const QString exemplo = QString::number(
        9000000000LL + scalar(super,
                              "SELECT min(id_lote_entrada) FROM norda_pcp.lote_entrada "
                              "WHERE id_lote_entrada > 1000000 AND codigo_almoxarifado = 101"));

    // The module's statements, bound as the module binds them.
    FormPtr<TF_BloqueioProducao> form = TF_Single_Form5::create<TF_BloqueioProducao>();
    form->show();
    const Comando busca = comando("busca", buscaDoFormulario(*form, exemplo), exemplo);
    db::Query lote(super), operacoes(super);
    lote.setSqlText(sqlResource("Q_LoteEntrada.sql"));
    lote.param("numero_caixa").setText(exemplo);
    operacoes.setSqlText(sqlResource("Q_Operacoes.sql"));
    operacoes.param("NUMERO_CAIXA").setText(exemplo);
    const Comando leLote = comando("lote", lote, exemplo);
    const Comando leOperacoes = comando("operacoes", operacoes, exemplo);
    form.reset();

    // A role password for this run only; the stored hash is put back at the end.
    const QString senha = QUuid::createUuid().toString(QUuid::Id128);
    const QString hashAntes = [&] {
        db::Query q(super);
        q.setSqlText("SELECT senha_hash FROM norda.papel_senha WHERE papel = 'norda_user'");
        q.open();
        return q.isEmpty() ? QString() : q.field(0).asString();
    }();
    {
        db::Query q(super);
        q.setSql({"UPDATE norda.papel_senha SET senha_hash = public.crypt(:s, "
                  "public.gen_salt('bf', 4)) WHERE papel = 'norda_user'"});
        q.param("s").setText(senha);
        q.execSql();
    }

    const QList<int> clientes = {10, 25, 50};
    const int porCliente = 20; // disjoint sets per client
    preparaConjuntos(super, 50, porCliente);
    const qint64 histAntes =
        scalar(super, "SELECT COALESCE(max(id_hist_bloqueio_lote_entrada), 0) FROM "
                      "norda_pcp.hist_bloqueio_lote_entrada");
    const qint64 blocosAntes = scalar(super, "SELECT COALESCE(max(id_bloqueio_lote_entrada), 0) "
                                             "FROM norda_pcp.bloqueio_lote_entrada");

    QTemporaryDir dir; // 0700: the scripts hold this run's role password
    const QString login = entrada(senha, {busca.prepare, leLote.prepare, leOperacoes.prepare});
    const QString fBusca = dir.filePath("busca.sql"), fConsulta = dir.filePath("consulta.sql"),
                  fBloqueio = dir.filePath("bloqueio.sql"),
                  fDisputa = dir.filePath("bloqueio_disputado.sql"),
                  fSuper = dir.filePath("consulta_superusuario.sql");
    escreve(fBusca, login + sorteioEtiqueta() + busca.execute);
    escreve(fConsulta, login + sorteioEtiqueta() + leLote.execute + leOperacoes.execute);
    escreve(fBloqueio, login + bloqueio(false));
    escreve(fDisputa, login + bloqueio(true));
    escreve(fSuper, "\\if :logado = 0\nCALL NORDA.SET_NLS_PARAMETERS();\n" + leLote.prepare +
                        leOperacoes.prepare + "\\set logado 1\n\\endif\n" + sorteioEtiqueta() +
                        leLote.execute + leOperacoes.execute);
    const QString estacao = conninfo + QStringLiteral(" user=cq_qualidade");
    const QStringList definicoes = {"primeira=" + QString::number(primeira),
                                    "ultima=" + QString::number(ultima),
                                    "por_cliente=" + QString::number(porCliente)};

    out << "many stations: " << seconds() << " s per run, pgbench -M simple -j 2, "
        << bench::loadAverage() << " at the start\n";
    out << "  clients |    TPS | search p95 | inquiry p95 | block 100 + release p95 | "
           "failures | load\n";
    int falhasTotais = 0;
    for (int n : clientes) {
        Resultado r = pgbench(estacao, n, {fBusca, fConsulta, fBloqueio}, definicoes);
        const double pBusca = p95(r.latencias[0]), pConsulta = p95(r.latencias[1]),
                     pBloqueio = p95(r.latencias[2]);
        const QString carga = bench::loadNow();
        out << QStringLiteral("  %1 | %2 | %3 ms | %4 ms | %5 ms | %6 | %7\n")
                   .arg(n, 7)
                   .arg(f1(r.tps), 6)
                   .arg(f1(pBusca), 7)
                   .arg(f1(pConsulta), 8)
                   .arg(f1(pBloqueio), 20)
                   .arg(r.falhas, 8)
                   .arg(carga);
        out.flush();
        falhasTotais += r.falhas;
        const QString prefixo = QStringLiteral("stations %1: ").arg(n);
        const QString nota = QStringLiteral("TPS %1").arg(f1(r.tps));
        // A run whose inquiries never ran has no p95 to meet a goal with.
        const bool consultou = !r.latencias[1].empty();
        bench::summary(prefixo + "inquiry read p95", pConsulta, bench::kNoReference, "ms",
                       consultou ? QStringLiteral("< 100") : QString(),
                       consultou ? nota : nota + QStringLiteral("; no inquiry ran"));
        bench::summary(prefixo + "label search p95", pBusca, bench::kNoReference, "ms", "", nota);
        bench::summary(prefixo + "block 100 + release p95", pBloqueio, bench::kNoReference, "ms",
                       "", nota);
        bench::summary(prefixo + "failed transactions", r.falhas, bench::kNoReference, "", "<= 0",
                       nota);
    }

    // Overlapping label sets.
    const qint64 deadlocksAntes = deadlocks(super);
    Resultado d = pgbench(estacao, 50, {fDisputa}, definicoes);
    const Verificacao v = verifica(super, histAntes);
    const qint64 novosDeadlocks = deadlocks(super) - deadlocksAntes;
    out << "overlapping label sets (50 clients, " << kSetsOverlapping
        << " sets of 100 sharing half with the next)\n";
    line("transactions per second", f1(d.tps) + " (load " + bench::loadNow() + ")");
    line("block 100 + release p95",
         f1(p95(d.latencias[0])) + " ms (load " + bench::loadNow() + ")");
    line("failed transactions", QString::number(d.falhas));
    line("labels with two events of one block", QString::number(v.duplicadas));
    line("labels blocking or releasing twice in a row", QString::number(v.contraditorias));
    line("labels whose flag contradicts their last event", QString::number(v.divergentes));
    line("deadlocks (pg_stat_database)", QString::number(novosDeadlocks));
    bench::summary("stations 50, overlapping sets: block 100 + release p95", p95(d.latencias[0]),
                   bench::kNoReference, "ms", "", QStringLiteral("TPS %1").arg(f1(d.tps)));
    bench::summary("stations 50, overlapping sets: failed transactions", d.falhas,
                   bench::kNoReference, "", "<= 0");
    bench::summary("stations 50, overlapping sets: duplicate or contradictory history rows",
                   double(v.duplicadas + v.contraditorias + v.divergentes), bench::kNoReference,
                   "rows", "<= 0");
    bench::summary("stations 50, overlapping sets: deadlocks", double(novosDeadlocks),
                   bench::kNoReference, "", "<= 0");

    // The inquiry on the standby beside the primary.
    const QString replica = qEnvironmentVariable("CQ_BENCH_REPLICA_CONNINFO");
    if (!replica.isEmpty()) {
        out << "inquiry at 50 stations, superuser sessions: primary and standby\n";
        Resultado p = pgbench(conninfo, 50, {fSuper}, definicoes);
        Resultado s = pgbench(replica, 50, {fSuper}, definicoes);
        line("primary: p95 / TPS", f1(p95(p.latencias[0])) + " ms / " + f1(p.tps));
        line("standby: p95 / TPS",
             f1(p95(s.latencias[0])) + " ms / " + f1(s.tps) + " (load " + bench::loadNow() + ")");
        bench::summary("stations 50: inquiry p95 on the standby vs the primary",
                       p95(s.latencias[0]), p95(p.latencias[0]), "ms", "",
                       "load " + bench::loadNow() +
                           "; superuser sessions on both; one machine runs both servers");
    } else {
        out << "inquiry on a standby: no replica (CQ_BENCH_REPLICA_CONNINFO unset)\n";
    }

    // Leave the database as it was.
    super.execute("DELETE FROM norda_pcp.hist_bloqueio_lote_entrada WHERE "
                  "id_hist_bloqueio_lote_entrada > " +
                  QString::number(histAntes));
    super.execute("DELETE FROM norda_pcp.bloqueio_lote_entrada WHERE id_bloqueio_lote_entrada > " +
                  QString::number(blocosAntes));
    {
        db::Query q(super);
        q.setSqlText("UPDATE norda.papel_senha SET senha_hash = :h WHERE papel = 'norda_user'");
        q.param("h").setText(hashAntes);
        if (!hashAntes.isEmpty())
            q.execSql();
    }
    super.execute("DROP SCHEMA bench_estacoes CASCADE");
    super.execute("VACUUM (ANALYZE) norda_pcp.hist_bloqueio_lote_entrada");
    super.execute("VACUUM (ANALYZE) norda_pcp.bloqueio_lote_entrada");
    super.execute("VACUUM (ANALYZE) norda_pcp.lote_entrada");
    Q_UNUSED(falhasTotais);
    modulo::shutdown();
    return 0;
}
