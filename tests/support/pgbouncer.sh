#!/usr/bin/env bash
# A PgBouncer in session mode for one test: `start DIR SERVER_SOCKET DBNAME`
# writes DIR/pgbouncer.ini, starts it in the background on the Unix socket
# DIR/sock/.s.PGSQL.6432 (no TCP) and waits until it answers; `stop DIR`
# stops it. PgBouncer refuses to run as root, so root runs it as `postgres`.
set -euo pipefail
cmd=${1:?usage: pgbouncer.sh start DIR SERVER_SOCKET DBNAME | stop DIR}
dir=${2:?usage: pgbouncer.sh start DIR SERVER_SOCKET DBNAME | stop DIR}

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case $cmd in
  start)
    server=${3:?server socket folder}
    db=${4:?database name}
    mkdir -p "$dir/sock"
    [ "$(id -u)" -ne 0 ] || chown -R postgres: "$dir"
    # The test cluster trusts its local users; the pooler passes them on.
    as_owner tee "$dir/users.txt" >/dev/null <<USERS
"cq_qualidade" ""
"cq_supervisor" ""
USERS
    as_owner tee "$dir/pgbouncer.ini" >/dev/null <<INI
[databases]
$db = host=$server dbname=$db

[pgbouncer]
pool_mode = session
listen_addr =
listen_port = 6432
unix_socket_dir = $dir/sock
auth_type = trust
auth_file = $dir/users.txt
default_pool_size = 2
server_reset_query = DISCARD ALL
logfile = $dir/pgbouncer.log
pidfile = $dir/pgbouncer.pid
INI
    as_owner pgbouncer -d -q "$dir/pgbouncer.ini"
    for _ in $(seq 1 100); do
      [ -S "$dir/sock/.s.PGSQL.6432" ] && exit 0
      sleep 0.1
    done
    echo "pgbouncer did not start; see $dir/pgbouncer.log" >&2
    exit 1
    ;;
  stop)
    [ -f "$dir/pgbouncer.pid" ] && kill "$(cat "$dir/pgbouncer.pid")" 2>/dev/null || true
    ;;
  *)
    echo "pgbouncer.sh: unknown command $cmd" >&2
    exit 2
    ;;
esac
