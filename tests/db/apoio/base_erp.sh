# Sourced by the tests of the module's layer: the fixture's cluster, fresh
# databases cloned from the template that holds the stand-in ERP alone, and
# their schema as pg_dump writes it.
: "${CQ_PG_STATE:?CQ_PG_STATE is not set}"
eval "$(grep -E '^CQ_[A-Z_]+=' "$CQ_PG_STATE" | sed 's/^/export /')"
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
scratch=$(mktemp -d)
clones=()

fail() {
  echo "$*" >&2
  exit 1
}

super() { psql -X -q -h "$CQ_PG_HOST" -U "$CQ_PG_SUPERUSER" -v ON_ERROR_STOP=1 "$@"; }

conninfo() { echo "host=$CQ_PG_HOST dbname=$1 user=$CQ_PG_SUPERUSER"; }

# A fresh database holding the stand-in ERP with the demo plant, no layer.
clone_erp() {
  local db="t_$1_$$"
  for attempt in 1 2 3 4 5; do
    super -d postgres -c "CREATE DATABASE \"$db\" TEMPLATE $CQ_PG_ERP_TEMPLATE" && break
    sleep 1
  done
  clones+=("$db")
  echo "$db"
}

cleanup() {
  local db
  for db in "${clones[@]}"; do
    super -d postgres -c "DROP DATABASE IF EXISTS \"$db\" WITH (FORCE)" >/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# The schema without what differs between two dumps of the same schema:
# comments, blank lines and the dump's random restrict key.
schema_of() {
  pg_dump -h "$CQ_PG_HOST" -U "$CQ_PG_SUPERUSER" --schema-only "$1" \
    | grep -Ev '^(--|\\(un)?restrict |$)'
}

# A copy of db/ as another release would ship it, to change its migrations.
release_copy() {
  local dir="$scratch/$1"
  mkdir -p "$dir"
  cp -r "$root/db" "$dir/"
  echo "$dir/db"
}

# Polls a condition of the server's state (pg_locks), at most a minute.
wait_for() {
  local db=$1 condition=$2
  for _ in $(seq 1 1200); do
    [ "$(super -d "$db" -tAc "SELECT $condition")" = t ] && return 0
    sleep 0.05
  done
  fail "the server never reached: $condition"
}
