#!/usr/bin/env bash
# The tests' throwaway cluster: `start STATE` creates it in a fresh temporary
# folder and builds two template databases as a plant meets them: `cq_erp`
# holds the stand-in ERP alone with the demo plant (db/create --erp-only
# --demo), and `cq_template` is a copy of it into which db/upgrade installed
# the module's layer; it writes STATE (KEY=VALUE lines the tests read).
# `stop STATE` removes it all.
# Test runs that overlap in one build folder share the cluster: each start
# counts one user in and each stop one out, and the last one out removes it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cmd=${1:?usage: pgfixture.sh start|stop STATE}
state=${2:?usage: pgfixture.sh start|stop STATE}

stop_cluster() {
  [ -f "$state" ] || return 0
  local dir
  dir=$(sed -n 's/^CQ_PG_DIR=//p' "$state")
  if [ -n "$dir" ] && [ -d "$dir" ]; then
    "$root/scripts/pgcluster.sh" stop "$dir" || true
    rm -rf "$dir"
  fi
  rm -f "$state"
}

exec 9>"$state.lock"
flock 9
users=$(cat "$state.users" 2>/dev/null || echo 0)
running() {
  local dir
  dir=$(sed -n 's/^CQ_PG_DIR=//p' "$state" 2>/dev/null)
  [ -n "$dir" ] && "$root/scripts/pgcluster.sh" status "$dir"
}

case $cmd in
  start)
    if [ "$users" -gt 0 ] && [ -f "$state" ] && running; then
      echo $((users + 1)) >"$state.users"
      exit 0
    fi
    stop_cluster
    dir=$(mktemp -d /tmp/cq-pgtest.XXXXXX)
    chmod 755 "$dir"
    # The server must not inherit the lock, or it would hold it for its lifetime.
    "$root/scripts/pgcluster.sh" start "$dir" --trust 9>&-
    role_password=$(head -c 4096 /dev/urandom | LC_ALL=C tr -dc 'A-Z0-9' | cut -c1-29)
    psql_super() { "$root/scripts/pgcluster.sh" psql "$dir" -v ON_ERROR_STOP=1 -q "$@"; }
    psql_super -d postgres -c 'CREATE DATABASE cq_erp'
    "$root/db/create" --conninfo "host=$dir/sock dbname=cq_erp user=postgres" --demo --erp-only
    psql_super -d postgres -c 'ALTER DATABASE cq_erp WITH IS_TEMPLATE true ALLOW_CONNECTIONS false' \
      -c 'CREATE DATABASE cq_template TEMPLATE cq_erp'
    CQ_ROLE_PASSWORD=$role_password "$root/db/upgrade" \
      --conninfo "host=$dir/sock dbname=cq_template user=postgres" >/dev/null
    # What a plant's administrator does once the layer is in: the quality
    # staff become members of the module's roles.
    psql_super -d cq_template -f "$root/db/erp/demo/papeis_modulo.sql" -c 'ANALYZE'
    psql_super -d postgres -c 'ALTER DATABASE cq_template WITH IS_TEMPLATE true ALLOW_CONNECTIONS false'
    # A standby that never answers: commits do not wait for it (local), but a
    # session that asks for it (SET synchronous_commit = on) stays in its
    # COMMIT after the server committed, where a test can break its
    # connection. New sessions see the setting once the reload is done.
    psql_super -d postgres -c "ALTER SYSTEM SET synchronous_standby_names = 'cq_sem_replica'" \
      -c "ALTER SYSTEM SET synchronous_commit = 'local'" -c 'SELECT pg_reload_conf()' >/dev/null
    until [ "$(psql_super -d postgres -Atc 'SHOW synchronous_commit')" = local ]; do :; done
    umask 077
    cat >"$state" <<STATE
CQ_PG_DIR=$dir
CQ_PG_HOST=$dir/sock
CQ_PG_SUPERUSER=postgres
CQ_PG_USER=cq_qualidade
CQ_PG_TEMPLATE=cq_template
CQ_PG_ERP_TEMPLATE=cq_erp
CQ_ROLE_NAME=norda_user
CQ_ROLE_PASSWORD=$role_password
STATE
    echo 1 >"$state.users"
    ;;
  stop)
    if [ "$users" -gt 1 ]; then
      echo $((users - 1)) >"$state.users"
      exit 0
    fi
    stop_cluster
    rm -f "$state.users"
    ;;
  *)
    echo "pgfixture: unknown command $cmd" >&2
    exit 2
    ;;
esac
