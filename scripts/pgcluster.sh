#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder of its own: data, Unix socket and log,
# no TCP port. PostgreSQL refuses to run as root, so root runs it as `postgres`.
#
#   pgcluster.sh start DIR [--trust]   create when missing, then start
#   pgcluster.sh stop DIR              stop when running
#   pgcluster.sh status DIR            exit 0 when running
#   pgcluster.sh psql DIR [ARGS...]    psql as the cluster's superuser `postgres`
#
# The superuser is reached through the socket by the operating-system accounts
# root, postgres and the one that created the cluster (peer authentication).
# Every other account authenticates with its password (scram), or is trusted
# with --trust (throwaway test clusters only).
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bindir" ] || { echo "pgcluster: PostgreSQL server binaries not found" >&2; exit 1; }

cmd=${1:?usage: pgcluster.sh start|stop|status|psql DIR}
dir=${2:?usage: pgcluster.sh start|stop|status|psql DIR}
shift 2
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
data=$dir/data
sock=$dir/sock

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

running() { [ -f "$data/postmaster.pid" ] && as_owner "$bindir/pg_ctl" -D "$data" status >/dev/null 2>&1; }

init_cluster() {
  local auth=$1
  mkdir -p "$sock"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir" "$sock"
    runuser -u postgres -- test -w "$dir" || {
      echo "pgcluster: the postgres account cannot reach $dir; use a folder it can traverse" >&2
      exit 1
    }
  fi
  chmod 700 "$sock"
  as_owner "$bindir/initdb" -U postgres -E UTF8 --locale=C.UTF-8 -A "$auth" -D "$data" >"$dir/initdb.log"
  if [ "$auth" != trust ]; then
    local me
    me=$(id -un)
    as_owner tee "$data/pg_ident.conf" >/dev/null <<IDENT
superuser root postgres
superuser postgres postgres
superuser $me postgres
IDENT
    as_owner tee "$data/pg_hba.conf" >/dev/null <<HBA
local all postgres peer map=superuser
local all all scram-sha-256
HBA
  fi
  as_owner tee -a "$data/postgresql.conf" >/dev/null <<CONF
listen_addresses = ''
unix_socket_directories = '$sock'
unix_socket_permissions = 0770
password_encryption = scram-sha-256
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 256MB
work_mem = 32MB
maintenance_work_mem = 256MB
max_connections = 200
CONF
  storage_settings
}

# The cluster lives on SSD storage, where a random page read costs little more
# than a sequential one; the default (4, for spinning disks) steers the planner
# to whole-table scans for searches that an index serves. Clusters made before
# this setting existed get it on their next start.
storage_settings() {
  grep -q '^random_page_cost' "$data/postgresql.conf" && return 0
  echo "random_page_cost = 1.1" | as_owner tee -a "$data/postgresql.conf" >/dev/null
  if running; then as_owner "$bindir/pg_ctl" -D "$data" reload >/dev/null; fi
}

case $cmd in
  start)
    auth=peer
    [ "${1:-}" = --trust ] && auth=trust
    [ -f "$data/PG_VERSION" ] || init_cluster "$auth"
    storage_settings
    if ! running; then
      rm -f "$data/postmaster.pid"
      as_owner "$bindir/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 start >/dev/null
    fi
    ;;
  stop)
    if running; then as_owner "$bindir/pg_ctl" -D "$data" -m fast -w stop >/dev/null; fi
    ;;
  status)
    running
    ;;
  psql)
    as_owner psql -X -h "$sock" -U postgres "$@"
    ;;
  *)
    echo "pgcluster: unknown command $cmd" >&2
    exit 2
    ;;
esac
