#!/usr/bin/env bash
# Two db/upgrade runs at once never interleave: while the first one is held
# up half-way (a session holds a lock one of its migrations needs), the
# second one waits for the run's advisory lock before it looks at anything;
# then it finds every migration applied and applies none.
set -euo pipefail
source "$(dirname "$0")/apoio/base_erp.sh"

db=$(clone_erp concorrencia)
applied() { super -d "$db" -tAc "SELECT string_agg(arquivo, ' ' ORDER BY versao) FROM controle_qualidade.migracao"; }
# Backends by their application name, as pg_locks sees them.
backend_of() { echo "(SELECT a.pid FROM pg_stat_activity a WHERE a.application_name = '$1' AND a.datname = '$db')"; }
# The lock a run holds: db/upgrade's advisory lock (two-key form: objsubid 2).
upgrade_lock="l.locktype = 'advisory' AND l.classid = 73120416 AND l.objid = 0 AND l.objsubid = 2"

# A session that holds the label table until told to let go.
mkfifo "$scratch/solta"
{ printf '%s\n' 'BEGIN;' 'LOCK TABLE norda_pcp.lote_entrada IN ACCESS EXCLUSIVE MODE;'
  read -r _ <"$scratch/solta"
  printf '%s\n' 'COMMIT;'; } | PGAPPNAME=cq_trava psql -X -q -h "$CQ_PG_HOST" -U "$CQ_PG_SUPERUSER" -d "$db" &
holder=$!
wait_for "$db" "EXISTS (SELECT 1 FROM pg_locks l WHERE l.pid = $(backend_of cq_trava) AND l.granted
                           AND l.relation = CAST('norda_pcp.lote_entrada' AS regclass) AND l.mode = 'AccessExclusiveLock')"

PGAPPNAME=cq_upgrade_1 "$root/db/upgrade" --conninfo "$(conninfo "$db")" >"$scratch/1.out" 2>&1 &
first=$!
wait_for "$db" "EXISTS (SELECT 1 FROM pg_locks l WHERE l.pid = $(backend_of cq_upgrade_1) AND NOT l.granted
                           AND l.relation = CAST('norda_pcp.lote_entrada' AS regclass))"
partial=$(applied)

PGAPPNAME=cq_upgrade_2 "$root/db/upgrade" --conninfo "$(conninfo "$db")" >"$scratch/2.out" 2>&1 &
second=$!
wait_for "$db" "EXISTS (SELECT 1 FROM pg_locks l WHERE l.pid = $(backend_of cq_upgrade_2) AND NOT l.granted AND $upgrade_lock)
                AND EXISTS (SELECT 1 FROM pg_locks l WHERE l.pid = $(backend_of cq_upgrade_1) AND l.granted AND $upgrade_lock)"
[ "$(applied)" = "$partial" ] || fail "the second run applied something while the first one was half-way"

echo >"$scratch/solta"
wait "$holder"
wait "$first" || fail "the first run failed: $(cat "$scratch/1.out")"
wait "$second" || fail "the second run failed: $(cat "$scratch/2.out")"

[ "$(applied)" = "$(ls "$root/db/modulo" | sort -n | tr '\n' ' ' | sed 's/ $//')" ] \
  || fail "not every migration is recorded once: $(applied)"
grep -q applying "$scratch/2.out" && fail "the second run applied something: $(cat "$scratch/2.out")"
[ "$(grep -c applying "$scratch/1.out")" = "$(ls "$root/db/modulo" | wc -l)" ] \
  || fail "the first run did not apply every migration: $(cat "$scratch/1.out")"
echo ok
