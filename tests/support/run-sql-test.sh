#!/usr/bin/env bash
# Runs one SQL test script on a fresh clone of the template, as the superuser.
# The script fails the test by raising an error.
set -euo pipefail
file=${1:?usage: run-sql-test.sh FILE.sql}
: "${CQ_PG_STATE:?CQ_PG_STATE is not set}"
eval "$(grep -E '^CQ_[A-Z_]+=' "$CQ_PG_STATE" | sed 's/^/export /')"
db="t_$(basename "$file" .sql | tr -c 'a-zA-Z0-9_\n' _)_$$"
super() { psql -X -q -h "$CQ_PG_HOST" -U "$CQ_PG_SUPERUSER" -v ON_ERROR_STOP=1 "$@"; }
for attempt in 1 2 3 4 5; do
  super -d postgres -c "CREATE DATABASE \"$db\" TEMPLATE $CQ_PG_TEMPLATE" && break
  sleep 1
done
trap 'super -d postgres -c "DROP DATABASE IF EXISTS \"$db\" WITH (FORCE)" >/dev/null' EXIT
super -d "$db" -f "$file"
