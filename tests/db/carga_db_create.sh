#!/usr/bin/env bash
# db/create as a loader: --labels is checked before anything runs; the
# stand-in ERP loads all or nothing (one transaction); a layer that stops
# half-way keeps the ERP and the migrations before the stop, writes no marker
# of a finished load, and db/upgrade finishes it once the cause is gone.
set -euo pipefail
: "${CQ_PG_STATE:?CQ_PG_STATE is not set}"
eval "$(grep -E '^CQ_[A-Z_]+=' "$CQ_PG_STATE" | sed 's/^/export /')"
root=$(cd "$(dirname "$0")/../.." && pwd)
db="t_carga_$$"
super() { psql -X -q -h "$CQ_PG_HOST" -U "$CQ_PG_SUPERUSER" -v ON_ERROR_STOP=1 "$@"; }
super -d postgres -c "CREATE DATABASE \"$db\""
trap 'super -d postgres -c "DROP DATABASE IF EXISTS \"$db\" WITH (FORCE)" >/dev/null' EXIT
conninfo="host=$CQ_PG_HOST dbname=$db user=$CQ_PG_SUPERUSER"
count() { super -d "$db" -tAc "$1"; }
fail() { echo "$*" >&2; exit 1; }

for bad in 99999999999999999999999 -1 abc 1e3 100000001 ""; do
  if out=$("$root/db/create" --conninfo "$conninfo" --labels "$bad" 2>&1); then
    fail "--labels '$bad' was accepted"
  fi
  grep -q "must be a whole number from 0 to 100000000" <<<"$out" || fail "--labels '$bad': $out"
done

# A schema in the way of an ERP file: nothing of the load is kept.
super -d "$db" -c "CREATE SCHEMA norda_fin; CREATE TABLE norda_fin.x (y int);"
if CQ_ROLE_PASSWORD=X "$root/db/create" --conninfo "$conninfo" --demo >/dev/null 2>&1; then
  fail "the load went through although an ERP file failed"
fi
left=$(count "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'norda%' AND nspname <> 'norda_fin' OR nspname = 'controle_qualidade'")
[ "$left" = 0 ] || fail "a failed ERP load left $left schemas behind"
super -d "$db" -c "SET client_min_messages = warning" -c "DROP SCHEMA norda_fin CASCADE"

# A schema in the way of the layer's second migration: the ERP and the first
# migration stay, without the marker.
super -d "$db" -c "CREATE SCHEMA pkg_lote_abate; CREATE TABLE pkg_lote_abate.x (y int);"
if CQ_ROLE_PASSWORD=X "$root/db/create" --conninfo "$conninfo" --labels 40 >/dev/null 2>&1; then
  fail "the load went through although a migration failed"
fi
[ "$(count "SELECT count(*) FROM norda_pcp.lote_entrada WHERE id_lote_entrada > 1000000")" = 40 ] \
  || fail "the ERP's load did not stay"
[ "$(count "SELECT string_agg(arquivo, ' ') FROM controle_qualidade.migracao")" = 00_papeis.sql ] \
  || fail "the migrations before the failing one did not stay, or more did"
[ "$(count "SELECT to_regclass('norda.carga_concluida') IS NULL")" = t ] || fail "a marker of a load that stopped"

# Out of the way, db/upgrade installs the rest.
super -d "$db" -c "SET client_min_messages = warning" -c "DROP SCHEMA pkg_lote_abate CASCADE"
"$root/db/upgrade" --conninfo "$conninfo" >/dev/null
[ "$(count "SELECT count(*) FROM controle_qualidade.migracao")" = "$(ls "$root"/db/modulo/*.sql | wc -l)" ] \
  || fail "db/upgrade did not finish the layer"

# An empty database loads to the end, with its marker.
super -d postgres -c "DROP DATABASE \"$db\"" -c "CREATE DATABASE \"$db\""
CQ_ROLE_PASSWORD=X "$root/db/create" --conninfo "$conninfo" --labels 40 >/dev/null 2>&1
[ "$(count "SELECT demo AND etiquetas = 40 FROM norda.carga_concluida")" = t ] \
  || fail "no marker of the finished load"
[ "$(count "SELECT pg_has_role('cq_qualidade', 'norda_user', 'MEMBER')")" = t ] \
  || fail "the demo users are not members of the application role"
echo ok
