#!/usr/bin/env bash
# The tests' throwaway cluster: `start STATE` creates it in a fresh temporary
# folder, loads the template database `cq_template` with db/create --demo and
# writes STATE (KEY=VALUE lines the tests read); `stop STATE` removes it all.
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

case $cmd in
  start)
    stop_cluster
    dir=$(mktemp -d /tmp/cq-pgtest.XXXXXX)
    chmod 755 "$dir"
    "$root/scripts/pgcluster.sh" start "$dir" --trust
    role_password=$(head -c 4096 /dev/urandom | LC_ALL=C tr -dc 'A-Z0-9' | cut -c1-29)
    psql_super() { "$root/scripts/pgcluster.sh" psql "$dir" -v ON_ERROR_STOP=1 -q "$@"; }
    psql_super -d postgres -c 'CREATE DATABASE cq_template'
    CQ_ROLE_PASSWORD=$role_password "$root/db/create" \
      --conninfo "host=$dir/sock dbname=cq_template user=postgres" --demo
    psql_super -d postgres -c 'ALTER DATABASE cq_template WITH IS_TEMPLATE true ALLOW_CONNECTIONS false'
    umask 077
    cat >"$state" <<STATE
CQ_PG_DIR=$dir
CQ_PG_HOST=$dir/sock
CQ_PG_SUPERUSER=postgres
CQ_PG_USER=cq_qualidade
CQ_PG_TEMPLATE=cq_template
CQ_ROLE_NAME=norda_user
CQ_ROLE_PASSWORD=$role_password
STATE
    ;;
  stop)
    stop_cluster
    ;;
  *)
    echo "pgfixture: unknown command $cmd" >&2
    exit 2
    ;;
esac
