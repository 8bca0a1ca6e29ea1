#!/usr/bin/env bash
# db/create as a loader: --labels is checked before anything runs, and a load
# that fails half-way leaves the database as empty as it was (one
# transaction), without the marker of a finished load.
set -euo pipefail
: "${CQ_PG_STATE:?CQ_PG_STATE is not set}"
eval "$(grep -E '^CQ_[A-Z_]+=' "$CQ_PG_STATE" | sed 's/^/export /')"
root=$(cd "$(dirname "$0")/../.." && pwd)
db="t_carga_$$"
super() { psql -X -q -h "$CQ_PG_HOST" -U "$CQ_PG_SUPERUSER" -v ON_ERROR_STOP=1 "$@"; }
super -d postgres -c "CREATE DATABASE \"$db\""
trap 'super -d postgres -c "DROP DATABASE IF EXISTS \"$db\" WITH (FORCE)" >/dev/null' EXIT
conninfo="host=$CQ_PG_HOST dbname=$db user=$CQ_PG_SUPERUSER"

for bad in 99999999999999999999999 -1 abc 1e3 100000001 ""; do
  if out=$("$root/db/create" --conninfo "$conninfo" --labels "$bad" 2>&1); then
    echo "--labels '$bad' was accepted" >&2; exit 1
  fi
  grep -q "must be a whole number from 0 to 100000000" <<<"$out" || { echo "--labels '$bad': $out" >&2; exit 1; }
done

# A schema in the way makes a file in the middle fail.
super -d "$db" -c "CREATE SCHEMA pkg_lote_abate; CREATE TABLE pkg_lote_abate.x (y int);"
if CQ_ROLE_PASSWORD=X "$root/db/create" --conninfo "$conninfo" --demo >/dev/null 2>&1; then
  echo "the load went through although a file failed" >&2; exit 1
fi
left=$(super -d "$db" -tAc "SELECT count(*) FROM pg_namespace WHERE nspname LIKE 'norda%' OR nspname LIKE 'pkg_%' AND nspname <> 'pkg_lote_abate'")
[ "$left" = 0 ] || { echo "a failed load left $left schemas behind" >&2; exit 1; }

# Out of the way, the same database loads, ending with its marker.
super -d "$db" -c "SET client_min_messages = warning" -c "DROP SCHEMA pkg_lote_abate CASCADE"
CQ_ROLE_PASSWORD=X "$root/db/create" --conninfo "$conninfo" --labels 40 >/dev/null 2>&1
[ "$(super -d "$db" -tAc "SELECT demo AND etiquetas = 40 FROM norda.carga_concluida")" = t ] \
  || { echo "no marker of the finished load" >&2; exit 1; }
echo ok
