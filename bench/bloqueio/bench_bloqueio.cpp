// Blocking 10,000 ticked labels and releasing a block of 10,000 labels through
// the server routine, against the same inserts and updates written by hand as
// set-based SQL and against the floor, the bare UPDATE of the flag alone; each
// under the labels table's former index set and under the kept one. One
// connection, one run; the ways and sets alternate, medians are reported.
//
// Every measured operation runs in its own transaction and is rolled back, so
// the benchmark database stays as it was. A transaction keeps one index set by
// dropping the table's other indexes before it measures (the rollback brings
// them back); indexes of either set that the database lacks are made for the
// run and removed at its end. The block that the release rounds release is
// made once, committed, before the rounds (a release in the block's own
// transaction would re-check every foreign key of the labels it updates, which
// no station ever does), and removed again at the end.
//
// Wall times on a shared machine move with its load; the server backend's own
// CPU time (read from /proc when the server runs on this host) does not, and
// is reported beside them, with the load average.
//
// The routines demand the application role gate: the benchmark passes it with
// a password of its own for this session, putting the stored hash back before
// it commits.

#include "bench/kit/BenchKit.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLabels = 10000;
constexpr int kRounds = 7;

struct ConnectionCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
struct ResultClearer {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;
using Result = std::unique_ptr<PGresult, ResultClearer>;

[[noreturn]] void fail(const char* what, PGconn* c) {
    std::fprintf(stderr, "bench_bloqueio: %s: %s", what, PQerrorMessage(c));
    std::exit(1);
}

Result run(PGconn* c, const std::string& sql, const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    Result r(params.empty() ? PQexec(c, sql.c_str())
                            : PQexecParams(c, sql.c_str(), int(values.size()), nullptr,
                                           values.data(), nullptr, nullptr, 0));
    const ExecStatusType s = PQresultStatus(r.get());
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
        fail(sql.substr(0, 60).c_str(), c);
    return r;
}

std::string value(PGconn* c, const std::string& sql, const std::vector<std::string>& params = {}) {
    Result r = run(c, sql, params);
    if (PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0))
        fail(("no value: " + sql.substr(0, 60)).c_str(), c);
    return PQgetvalue(r.get(), 0, 0);
}

// CPU time used so far by a process of this host, in ms; negative when it
// cannot be read (the server runs elsewhere or as another user).
double cpuMillis(int pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
    std::FILE* f = std::fopen(path, "r");
    if (!f)
        return -1;
    char buf[1024];
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    // The fields after the command name, which is in parentheses and may hold blanks.
    const char* p = std::strrchr(buf, ')');
    unsigned long utime = 0, stime = 0;
    if (!p || std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                          &stime) != 2)
        return -1;
    return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

struct Timing {
    double wall = 0, cpu = 0;
};

Timing measure(PGconn* c, const std::function<void()>& f) {
    const int pid = PQbackendPID(c);
    const double cpu0 = cpuMillis(pid);
    const auto start = std::chrono::steady_clock::now();
    f();
    Timing t;
    t.wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    t.cpu = cpu0 < 0 ? -1 : cpuMillis(pid) - cpu0;
    return t;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A password nobody else knows, for this session's role gate only.
std::string randomPassword() {
    std::random_device rd;
    std::string s;
    for (int i = 0; i < 29; ++i)
        s += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[rd() % 36];
    return s;
}

void passRoleGate(PGconn* c) {
    const std::string senha = randomPassword();
    run(c, "BEGIN");
    run(c, R"(CREATE TEMPORARY TABLE t_hash ON COMMIT DROP AS
              SELECT senha_hash FROM norda.papel_senha WHERE papel = 'norda_user')");
    run(c, "DELETE FROM norda.papel_senha WHERE papel = 'norda_user'");
    run(c, R"(INSERT INTO norda.papel_senha (papel, senha_hash)
              VALUES ('norda_user', public.crypt($1, public.gen_salt('bf', 4))))",
        {senha});
    run(c, "SELECT norda.habilita_papel('norda_user', $1)", {senha});
    run(c, "DELETE FROM norda.papel_senha WHERE papel = 'norda_user'");
    run(c, R"(INSERT INTO norda.papel_senha (papel, senha_hash)
              SELECT 'norda_user', senha_hash FROM t_hash)");
    run(c, "COMMIT");
}

const char* const kSetupDocument = "BENCH-10000-PREPARO";

// Removes the committed block the release rounds use, with its history, and
// frees its labels: the database as it was before the benchmark. Replication
// mode skips the triggers, which would refuse to delete history.
void removeSetupBlock(PGconn* c) {
    run(c, "BEGIN");
    run(c, "SET LOCAL session_replication_role = replica");
    run(c, R"(UPDATE norda_pcp.lote_entrada SET bloqueado = 0
               WHERE id_lote_entrada IN (SELECT h.id_lote_entrada
                                           FROM norda_pcp.hist_bloqueio_lote_entrada h
                                           JOIN norda_pcp.bloqueio_lote_entrada b USING (id_bloqueio_lote_entrada)
                                          WHERE b.numero_documento = $1))",
        {kSetupDocument});
    run(c, R"(DELETE FROM norda_pcp.hist_bloqueio_lote_entrada h
               USING norda_pcp.bloqueio_lote_entrada b
               WHERE b.id_bloqueio_lote_entrada = h.id_bloqueio_lote_entrada
                 AND b.numero_documento = $1)",
        {kSetupDocument});
    run(c, "DELETE FROM norda_pcp.bloqueio_lote_entrada WHERE numero_documento = $1",
        {kSetupDocument});
    run(c, "COMMIT");
}

// 2 x 10,000 free labels of company 1 that may be blocked, as the form would
// list them: the first half for the block rounds, the second for the block
// the release rounds release.
std::vector<std::string> freeLabels(PGconn* c) {
    std::vector<std::string> halves;
    for (int half = 0; half < 2; ++half)
        halves.push_back(value(c, R"(
            SELECT '{' || string_agg(CAST(id_lote_entrada AS text), ',') || '}'
              FROM (SELECT le.id_lote_entrada
                      FROM norda_pcp.lote_entrada le
                      JOIN norda_mat.almoxarifado al ON al.codigo_almoxarifado = le.codigo_almoxarifado
                     WHERE al.codigo_empresa = 1 AND COALESCE(le.bloqueado, 0) = 0
                       AND le.expedido = 0 AND le.cancelado = 0
                     ORDER BY le.id_lote_entrada
                    OFFSET $1 LIMIT $2) t)",
                               {std::to_string(half * kLabels), std::to_string(kLabels)}));
    return halves;
}

void writeKeys(PGconn* c, int key, const std::string& ids) {
    run(c, R"(INSERT INTO norda.clausula_in (chave, numero)
              SELECT $1, unnest(CAST($2 AS bigint[])))",
        {std::to_string(key), ids});
}

int blockedCount(PGconn* c, const std::string& ids) {
    return std::atoi(value(c, R"(SELECT count(*) FROM norda_pcp.lote_entrada
                                  WHERE bloqueado = 1 AND id_lote_entrada = ANY (CAST($1 AS bigint[])))",
                           {ids})
                         .c_str());
}

const char* const kRoutineBlock = R"(
    SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', 'BENCH-10000', 'Bloqueio do benchmark.', 1, 0))";
const char* const kRoutineRelease = R"(
    SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 5, 'D', NULL, 'Liberação do benchmark.', 1, 1))";

// The same rows written by hand: one block record, one history row per label
// from the sequence, the flags; the release of the block's labels that it
// still holds.
const char* const kHandBlock = R"(
    WITH b AS (
        INSERT INTO norda_pcp.bloqueio_lote_entrada
               (id_bloqueio_lote_entrada, codigo_empresa, id_setor_industria, id_motivo_bloqueio,
                numero_documento, observacao, usuario_bloqueio, data_bloqueio)
        VALUES (nextval('norda_pcp.sq_bloqueio_lote_entrada'), 1, 1, 1, 'BENCH-10000',
                'Bloqueio do benchmark.', session_user, norda.sysdate())
        RETURNING id_bloqueio_lote_entrada
    ), h AS (
        INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
               (id_hist_bloqueio_lote_entrada, id_lote_entrada, id_setor_industria, id_motivo_bloqueio,
                bloqueado, data_operacao, usuario, id_bloqueio_lote_entrada, numero_documento,
                observacao_parecer)
        SELECT nextval('norda_pcp.sq_hist_bloqueio_lote_entrada'), k.numero, 1, 1, 1, norda.sysdate(),
               session_user, b.id_bloqueio_lote_entrada, 'BENCH-10000', 'Bloqueio do benchmark.'
          FROM b, (SELECT DISTINCT c.numero FROM norda.clausula_in c WHERE c.chave = 1 ORDER BY 1) k
    )
    UPDATE norda_pcp.lote_entrada SET bloqueado = 1
     WHERE id_lote_entrada IN (SELECT c.numero FROM norda.clausula_in c WHERE c.chave = 1))";
const char* const kHandRelease = R"(
    UPDATE norda_pcp.bloqueio_lote_entrada
       SET id_setor_industria = 1, id_motivo_bloqueio = 5, parecer_desbloqueio = 'Liberação do benchmark.',
           usuario_desbloqueio = session_user, data_desbloqueio = norda.sysdate()
     WHERE id_bloqueio_lote_entrada IN (SELECT c.numero FROM norda.clausula_in c WHERE c.chave = 9)
       AND data_desbloqueio IS NULL;
    WITH r AS (
        SELECT h.id_bloqueio_lote_entrada, b.numero_documento, h.id_lote_entrada
          FROM norda_pcp.bloqueio_lote_entrada b
          JOIN norda_pcp.hist_bloqueio_lote_entrada h ON h.id_bloqueio_lote_entrada = b.id_bloqueio_lote_entrada
          JOIN norda_pcp.lote_entrada le ON le.id_lote_entrada = h.id_lote_entrada
         WHERE b.id_bloqueio_lote_entrada IN (SELECT c.numero FROM norda.clausula_in c WHERE c.chave = 9)
           AND h.bloqueado = 1 AND le.bloqueado = 1
           AND NOT EXISTS (SELECT 1 FROM norda_pcp.hist_bloqueio_lote_entrada p
                            WHERE p.id_lote_entrada = h.id_lote_entrada
                              AND (p.data_operacao, p.id_hist_bloqueio_lote_entrada)
                                  > (h.data_operacao, h.id_hist_bloqueio_lote_entrada))
         ORDER BY b.id_bloqueio_lote_entrada, h.id_lote_entrada
    ), n AS (
        INSERT INTO norda_pcp.hist_bloqueio_lote_entrada
               (id_hist_bloqueio_lote_entrada, id_lote_entrada, id_setor_industria, id_motivo_bloqueio,
                bloqueado, data_operacao, usuario, id_bloqueio_lote_entrada, numero_documento,
                observacao_parecer)
        SELECT nextval('norda_pcp.sq_hist_bloqueio_lote_entrada'), r.id_lote_entrada, 1, 5, 0, norda.sysdate(),
               session_user, r.id_bloqueio_lote_entrada, r.numero_documento, 'Liberação do benchmark.'
          FROM r
        RETURNING id_lote_entrada
    )
    UPDATE norda_pcp.lote_entrada le SET bloqueado = 0 FROM n WHERE le.id_lote_entrada = n.id_lote_entrada)";

// Index sets of the labels table, each index as the server prints its
// definition after "USING" (pg_get_indexdef); the primary key belongs to both.
// The former set is what the stand-in carried before its indexes were chosen
// by the statements that need them; the kept set is what it carries now
// (db/README.md, "Indexes of the labels table").
const std::vector<std::string> kFormerSet = {
    "btree (codigo_almoxarifado, data_producao)",
    "btree (numero_caixa)",
    "btree (sequencial_produto)",
    "btree (id_pallet)",
    "btree (id_tabela_pcp)",
    "btree (id_ordem_venda, data_producao)",
    "btree (id_linha_producao)",
    "btree (id_endereco_almoxarifado)",
    "btree (id_camara)",
    "btree (id_item_recepcao_produto)",
    "btree (id_item_lote_devolucao)",
    "btree (id_recepcao_origem)",
    "btree (id_rastreio_origem)",
    "btree (codigo_almoxarifado, sequencial_produto, data_producao)",
    "btree (data_etiqueta)",
    "btree (data_abate)",
    "btree (data_impressa)",
};
const std::vector<std::string> kKeptSet = {
    "btree (codigo_almoxarifado, data_producao)",
    "btree (numero_caixa)",
    "btree (id_pallet)",
    "btree (id_tabela_pcp)",
    "btree (id_endereco_almoxarifado)",
    "btree (id_ordem_venda, data_producao) WHERE (id_ordem_venda IS NOT NULL)",
    "btree (id_item_recepcao_produto) WHERE (id_item_recepcao_produto IS NOT NULL)",
    "btree (id_item_lote_devolucao) WHERE (id_item_lote_devolucao IS NOT NULL)",
    "btree (id_recepcao_origem) WHERE (id_recepcao_origem IS NOT NULL)",
    "btree (id_rastreio_origem) WHERE (id_rastreio_origem IS NOT NULL)",
    "btree (codigo_almoxarifado, sequencial_produto, data_producao)",
    "btree (data_etiqueta)",
    "btree (data_abate)",
    "btree (data_impressa)",
};

const char* const kBenchIndexPrefix = "bench_ix_lote_entrada_";

std::string arrayLiteral(const std::vector<std::string>& items) {
    std::string a = "{";
    for (const std::string& i : items) {
        if (a.size() > 1)
            a += ',';
        a += '"' + i + '"';
    }
    return a + "}";
}

// The secondary indexes of the labels table whose definition is not one of
// `definitions`, as one comma-separated list of names quoted by the server.
std::string indexesOutside(PGconn* c, const std::vector<std::string>& definitions) {
    Result r = run(c, R"(
        SELECT COALESCE(string_agg(CAST(CAST(i.indexrelid AS regclass) AS text), ', '), '')
          FROM pg_index i
         WHERE i.indrelid = CAST('norda_pcp.lote_entrada' AS regclass) AND NOT i.indisprimary
           AND substring(pg_get_indexdef(i.indexrelid) FROM ' USING (.*)$') <> ALL (CAST($1 AS text[])))",
                   {arrayLiteral(definitions)});
    return PQgetvalue(r.get(), 0, 0);
}

// Both index sets on the labels table for the length of the run: the indexes
// of either set that the database lacks are made (committed, named with the
// benchmark's prefix) and removed at the end; a measured transaction drops
// those outside its set and is rolled back, so the database ends as it was.
class IndexSets {
public:
    explicit IndexSets(PGconn* c)
        : c_(c) {
        removeMade(); // left over by an interrupted run
        std::vector<std::string> both = kFormerSet;
        both.insert(both.end(), kKeptSet.begin(), kKeptSet.end());
        Result r = run(c_, R"(
            SELECT d FROM unnest(CAST($1 AS text[])) AS w (d)
             WHERE NOT EXISTS (SELECT 1 FROM pg_index i
                                WHERE i.indrelid = CAST('norda_pcp.lote_entrada' AS regclass)
                                  AND substring(pg_get_indexdef(i.indexrelid) FROM ' USING (.*)$') = w.d)
             GROUP BY d)",
                       {arrayLiteral(both)});
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            const std::string name = kBenchIndexPrefix + std::to_string(i + 1);
            const std::string definition = PQgetvalue(r.get(), i, 0);
            std::printf("  making the missing index %s: %s\n", name.c_str(), definition.c_str());
            run(c_, "CREATE INDEX " + name + " ON norda_pcp.lote_entrada USING " + definition);
        }
        if (PQntuples(r.get()) > 0)
            run(c_, "ANALYZE norda_pcp.lote_entrada");
        const std::string neither = indexesOutside(c_, both);
        if (!neither.empty())
            std::printf("  indexes in neither set (dropped in both): %s\n", neither.c_str());
    }
    ~IndexSets() { removeMade(); }
    IndexSets(const IndexSets&) = delete;
    IndexSets& operator=(const IndexSets&) = delete;

    // In the open transaction: the table keeps only the indexes of `set`.
    void keepOnly(const std::vector<std::string>& set) const {
        const std::string outside = indexesOutside(c_, set);
        if (!outside.empty())
            run(c_, "DROP INDEX " + outside);
    }

private:
    void removeMade() const {
        Result r = run(c_, R"(
            SELECT CAST(CAST(i.indexrelid AS regclass) AS text)
              FROM pg_index i JOIN pg_class x ON x.oid = i.indexrelid
             WHERE i.indrelid = CAST('norda_pcp.lote_entrada' AS regclass)
               AND starts_with(x.relname, $1))",
                       {kBenchIndexPrefix});
        for (int i = 0; i < PQntuples(r.get()); ++i)
            run(c_, std::string("DROP INDEX ") + PQgetvalue(r.get(), i, 0));
    }
    PGconn* c_;
};

// The floor: the flag alone, no history, no check, no lock taken first.
const char* const kBareBlock = R"(
    UPDATE norda_pcp.lote_entrada SET bloqueado = 1
     WHERE id_lote_entrada IN (SELECT c.numero FROM norda.clausula_in c WHERE c.chave = 1))";
const char* const kBareRelease = R"(
    UPDATE norda_pcp.lote_entrada SET bloqueado = 0
     WHERE id_lote_entrada IN (SELECT c.numero FROM norda.clausula_in c WHERE c.chave = 8))";

struct Round {
    Timing keys, block, release;
};

struct Labels {
    std::string toBlock;     // free labels the block rounds block
    std::string setupBlock;  // the committed block the release rounds release
    std::string setupLabels; // its labels
};

// One round: the block of the free labels and the release of the committed
// block, each in a transaction of its own that keeps only `set`'s indexes and
// is rolled back. Keys: chave 1 the labels to block, 9 the block to release,
// 8 its labels (for the bare release).
Round round(PGconn* c, const IndexSets& sets, const std::vector<std::string>& set, const Labels& l,
            const char* block, const char* release) {
    Round t;
    run(c, "BEGIN");
    sets.keepOnly(set);
    run(c, "DELETE FROM norda.clausula_in WHERE chave IN (1, 8, 9)");
    t.keys = measure(c, [&] { writeKeys(c, 1, l.toBlock); });
    t.block = measure(c, [&] { run(c, block); });
    if (blockedCount(c, l.toBlock) != kLabels)
        fail("the block did not block every label", c);
    run(c, "ROLLBACK");

    run(c, "BEGIN");
    sets.keepOnly(set);
    run(c, "DELETE FROM norda.clausula_in WHERE chave IN (1, 8, 9)");
    writeKeys(c, 9, "{" + l.setupBlock + "}");
    writeKeys(c, 8, l.setupLabels);
    t.release = measure(c, [&] { run(c, release); });
    if (blockedCount(c, l.setupLabels) != 0)
        fail("the release did not free every label", c);
    run(c, "ROLLBACK");
    return t;
}

// Medians of one figure over the rounds.
struct Series {
    std::vector<double> wall, cpu;
    void add(const Timing& t) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    void add(const Timing& a, const Timing& b) { add(Timing{a.wall + b.wall, a.cpu + b.cpu}); }
    double medianWall() const { return median(wall); }
    double medianCpu() const { return median(cpu); }
};

// Block, release and both of one way of writing, under one index set.
struct Figures {
    Series block, release, both;
    void add(const Round& r) {
        block.add(r.block);
        release.add(r.release);
        both.add(r.block, r.release);
    }
};

struct Way {
    const char* name;
    const char* block;
    const char* release;
    Figures former, kept;
};

std::string cell(const Series& s) {
    char b[64];
    if (s.medianCpu() >= 0)
        std::snprintf(b, sizeof b, "%8.1f (CPU %7.1f)", s.medianWall(), s.medianCpu());
    else
        std::snprintf(b, sizeof b, "%8.1f", s.medianWall());
    return b;
}

void row(const std::string& what, const Series& former, const Series& kept) {
    std::printf("  %-38s %-22s %-22s %5.2f\n", what.c_str(), cell(former).c_str(),
                cell(kept).c_str(), kept.medianWall() / former.medianWall());
}

} // namespace

int main() {
    Connection conn(PQconnectdb(bench::conninfo().toUtf8().constData()));
    PGconn* c = conn.get();
    if (PQstatus(c) != CONNECTION_OK)
        fail("connect", c);
    run(c, "SET client_min_messages = warning");
    passRoleGate(c);
    removeSetupBlock(c); // left over by an interrupted run
    const IndexSets sets(c);
    const std::vector<std::string> halves = freeLabels(c);

    run(c, "BEGIN");
    run(c, "DELETE FROM norda.clausula_in WHERE chave IN (1, 8, 9)");
    writeKeys(c, 1, halves[1]);
    run(c,
        R"(SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', $1, 'Bloco do benchmark.', 1, 0))",
        {kSetupDocument});
    run(c, "COMMIT");
    const Labels labels{halves[0],
                        value(c,
                              "SELECT max(id_bloqueio_lote_entrada) FROM "
                              "norda_pcp.bloqueio_lote_entrada WHERE numero_documento = $1",
                              {kSetupDocument}),
                        halves[1]};

    Way ways[] = {{"routine", kRoutineBlock, kRoutineRelease, {}, {}},
                  {"hand-written SQL", kHandBlock, kHandRelease, {}, {}},
                  {"floor: bare UPDATE of the flag", kBareBlock, kBareRelease, {}, {}}};
    // Every way under both sets once to warm, then alternated rounds.
    Series keys;
    for (int i = -1; i < kRounds; ++i)
        for (Way& w : ways) {
            const Round f = round(c, sets, kFormerSet, labels, w.block, w.release);
            const Round k = round(c, sets, kKeptSet, labels, w.block, w.release);
            if (i < 0)
                continue;
            w.former.add(f);
            w.kept.add(k);
            keys.add(f.keys);
            keys.add(k.keys);
        }
    removeSetupBlock(c);

    std::printf("block %d labels, release a block of %d labels (medians of %d alternated rounds, "
                "%s)\n",
                kLabels, kLabels, kRounds, bench::loadAverage().toUtf8().constData());
    std::printf("  labels table: former index set %zu + key, kept set %zu + key\n",
                kFormerSet.size(), kKeptSet.size());
    std::printf("  %-38s %8.1f ms\n",
                "writing the keys (one INSERT of an array):", keys.medianWall());
    std::printf("  %-38s %-22s %-22s %s\n", "ms (server CPU ms)", "former set", "kept set",
                "kept/former");
    for (const Way& w : ways) {
        row(std::string(w.name) + ", block", w.former.block, w.kept.block);
        row(std::string(w.name) + ", release", w.former.release, w.kept.release);
    }
    const Way& routine = ways[0];
    const Way& hand = ways[1];
    const Way& floor = ways[2];
    std::printf("  kept set: routine / hand-written %.2f (goal <= 1.2), routine / floor %.2f\n",
                routine.kept.both.medianWall() / hand.kept.both.medianWall(),
                routine.kept.both.medianWall() / floor.kept.both.medianWall());
    std::printf("  goals: keys < 200 ms; routine < 1 s each (kept set)\n");

    const QString count = QString::number(kLabels);
    bench::summary("writing " + count + " keys", keys.medianWall(), bench::kNoReference, "ms",
                   "< 200");
    bench::summary("block of " + count + " labels by the routine", routine.kept.block.medianWall(),
                   bench::kNoReference, "ms", "< 1000",
                   QStringLiteral("floor (bare UPDATE of the flag) %1 ms")
                       .arg(floor.kept.block.medianWall(), 0, 'f', 0));
    bench::summary("release of " + count + " labels by the routine",
                   routine.kept.release.medianWall(), bench::kNoReference, "ms", "< 1000",
                   QStringLiteral("floor (bare UPDATE of the flag) %1 ms")
                       .arg(floor.kept.release.medianWall(), 0, 'f', 0));
    bench::summary("block and release: routine vs hand-written SQL", routine.kept.both.medianWall(),
                   hand.kept.both.medianWall(), "ms", "<= 1.2");
    bench::summary("block and release: routine vs bare UPDATE of the flag (floor)",
                   routine.kept.both.medianWall(), floor.kept.both.medianWall(), "ms", "");
    bench::summary("block and release by the routine: kept vs former index set",
                   routine.kept.both.medianWall(), routine.former.both.medianWall(), "ms", "< 1");
    return 0;
}
