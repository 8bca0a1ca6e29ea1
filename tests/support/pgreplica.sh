#!/usr/bin/env bash
# The replica tests' own pair of clusters: `start DIR STATE` creates a
# primary in DIR/primario holding the demo database cq_replica, makes a hot
# standby of it in DIR/replica with pg_basebackup -R (streaming, Unix
# sockets only) and writes STATE (KEY=VALUE lines the tests read);
# `stop DIR STATE` stops both and removes DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cmd=${1:?usage: pgreplica.sh start|stop DIR STATE}
dir=${2:?usage: pgreplica.sh start|stop DIR STATE}
state=${3:?usage: pgreplica.sh start|stop DIR STATE}
cluster=$root/scripts/pgcluster.sh
bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_all() {
  "$cluster" stop "$dir/replica" 2>/dev/null || true
  "$cluster" stop "$dir/primario" 2>/dev/null || true
  rm -rf "$dir" "$state"
}

case $cmd in
  start)
    stop_all
    mkdir -p "$dir"
    chmod 755 "$dir"
    # The server must not inherit CTest's descriptors.
    "$cluster" start "$dir/primario" --trust
    role_password=$(head -c 4096 /dev/urandom | LC_ALL=C tr -dc 'A-Z0-9' | cut -c1-29)
    "$cluster" psql "$dir/primario" -q -v ON_ERROR_STOP=1 -d postgres -c 'CREATE DATABASE cq_replica'
    CQ_ROLE_PASSWORD=$role_password "$root/db/create" \
      --conninfo "host=$dir/primario/sock dbname=cq_replica user=postgres" --demo >/dev/null
    mkdir -p "$dir/replica/sock"
    chmod 700 "$dir/replica" "$dir/replica/sock"
    [ "$(id -u)" -ne 0 ] || chown postgres: "$dir/replica" "$dir/replica/sock"
    as_owner "$bindir/pg_basebackup" -h "$dir/primario/sock" -U postgres -D "$dir/replica/data" \
      -R -X stream -c fast
    as_owner tee -a "$dir/replica/data/postgresql.conf" >/dev/null <<CONF
unix_socket_directories = '$dir/replica/sock'
hot_standby = on
CONF
    "$cluster" start "$dir/replica"
    umask 077
    cat >"$state" <<STATE
CQ_REPLICA_DIR=$dir
CQ_REPLICA_PRIMARY=$dir/primario/sock
CQ_REPLICA_STANDBY=$dir/replica/sock
CQ_REPLICA_DATABASE=cq_replica
CQ_REPLICA_PGCLUSTER=$cluster
CQ_PG_USER=cq_qualidade
CQ_ROLE_PASSWORD=$role_password
STATE
    ;;
  stop)
    stop_all
    ;;
  *)
    echo "pgreplica: unknown command $cmd" >&2
    exit 2
    ;;
esac
