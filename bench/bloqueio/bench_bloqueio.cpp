// Blocking 10,000 ticked labels and releasing a block of 10,000 labels through
// the server routine, against the same inserts and updates written by hand as
// set-based SQL, on one connection in the same run. Routine and hand-written
// rounds alternate; medians are reported.
//
// Every measured operation runs in its own transaction and is rolled back, so
// the benchmark database stays as it was. The block that the release rounds
// release is made once, committed, before the rounds (a release in the block's
// own transaction would re-check every foreign key of the labels it updates,
// which no station ever does), and removed again at the end.
//
// Wall times on a shared machine move with its load; the server backend's own
// CPU time (read from /proc when the server runs on this host) does not, and
// is reported beside them.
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

struct Round {
    Timing keys, block, release;
};

// One round: the block of the first half and the release of the committed
// block, each in a transaction of its own that is rolled back.
Round round(PGconn* c, const std::string& toBlock, const std::string& setupBlock,
            const std::string& setupLabels, const char* block, const char* release) {
    Round t;
    run(c, "BEGIN");
    run(c, "DELETE FROM norda.clausula_in WHERE chave IN (1, 9)");
    t.keys = measure(c, [&] { writeKeys(c, 1, toBlock); });
    t.block = measure(c, [&] { run(c, block); });
    if (blockedCount(c, toBlock) != kLabels)
        fail("the block did not block every label", c);
    run(c, "ROLLBACK");

    run(c, "BEGIN");
    run(c, "DELETE FROM norda.clausula_in WHERE chave IN (1, 9)");
    writeKeys(c, 9, "{" + setupBlock + "}");
    t.release = measure(c, [&] { run(c, release); });
    if (blockedCount(c, setupLabels) != 0)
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

void print(const char* what, const Series& s) {
    if (s.medianCpu() >= 0)
        std::printf("  %-44s %8.1f ms   (server CPU %7.1f ms)\n", what, s.medianWall(),
                    s.medianCpu());
    else
        std::printf("  %-44s %8.1f ms\n", what, s.medianWall());
}

void ratio(const char* what, const Series& routine, const Series& hand, const char* goal) {
    std::printf("  ratio routine/hand-written, %-16s %5.2f", what,
                routine.medianWall() / hand.medianWall());
    if (routine.medianCpu() > 0 && hand.medianCpu() > 0)
        std::printf("   (CPU %.2f)", routine.medianCpu() / hand.medianCpu());
    std::printf("%s\n", goal);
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
    const std::vector<std::string> labels = freeLabels(c);

    run(c, "BEGIN");
    run(c, "DELETE FROM norda.clausula_in WHERE chave IN (1, 9)");
    writeKeys(c, 1, labels[1]);
    run(c,
        R"(SELECT norda_pcp.executa_bloqueio_desbloqueio(1, 1, 'B', $1, 'Bloco do benchmark.', 1, 0))",
        {kSetupDocument});
    run(c, "COMMIT");
    const std::string setupBlock =
        value(c,
              "SELECT max(id_bloqueio_lote_entrada) FROM norda_pcp.bloqueio_lote_entrada"
              " WHERE numero_documento = $1",
              {kSetupDocument});

    auto routineRound = [&] {
        return round(c, labels[0], setupBlock, labels[1], kRoutineBlock, kRoutineRelease);
    };
    auto handRound = [&] {
        return round(c, labels[0], setupBlock, labels[1], kHandBlock, kHandRelease);
    };
    // Warm both paths once, then alternate.
    routineRound();
    handRound();
    Series keys, rBlock, rRelease, rBoth, hBlock, hRelease, hBoth;
    for (int i = 0; i < kRounds; ++i) {
        const Round r = routineRound();
        const Round h = handRound();
        keys.add(r.keys);
        keys.add(h.keys);
        rBlock.add(r.block);
        rRelease.add(r.release);
        rBoth.add(r.block, r.release);
        hBlock.add(h.block);
        hRelease.add(h.release);
        hBoth.add(h.block, h.release);
    }
    removeSetupBlock(c);

    std::printf("block %d labels, release a block of %d labels (medians of %d alternated rounds)\n",
                kLabels, kLabels, kRounds);
    print("writing the keys (one INSERT of an array):", keys);
    print("routine, block (A):", rBlock);
    print("routine, release of the block (C):", rRelease);
    print("hand-written SQL, block:", hBlock);
    print("hand-written SQL, release:", hRelease);
    std::printf("  goals: keys < 200 ms; routine < 1 s each; at most 1.2 x hand-written\n");
    ratio("block:", rBlock, hBlock, "");
    ratio("release:", rRelease, hRelease, "");
    ratio("both:", rBoth, hBoth, " (goal <= 1.2)");

    const QString count = QString::number(kLabels);
    bench::summary("writing " + count + " keys", keys.medianWall(), bench::kNoReference, "ms",
                   "< 200");
    bench::summary("block of " + count + " labels by the routine", rBlock.medianWall(),
                   bench::kNoReference, "ms", "< 1000");
    bench::summary("release of " + count + " labels by the routine", rRelease.medianWall(),
                   bench::kNoReference, "ms", "< 1000");
    bench::summary("block and release: routine vs hand-written SQL", rBoth.medianWall(),
                   hBoth.medianWall(), "ms", "<= 1.2");
    return 0;
}
