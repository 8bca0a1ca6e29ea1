#!/usr/bin/env bash
# The demo: starts the embedded database (a private cluster under .run/),
# creates the demo database when it is missing, and runs the demo host on it.
#   scripts/demo.sh [--db-only] [demo host options...]
# Site secrets (the plant user's password and the application role's password)
# are generated once into .run/site.ini, readable by its owner only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
run=$root/.run
pg=$run/pg
db=cq_demo
user=cq_qualidade
build=${BUILD:-$root/build}

db_only=false
if [ "${1:-}" = --db-only ]; then db_only=true; shift; fi

mkdir -p "$run"
chmod 755 "$run"
"$root/scripts/pgcluster.sh" start "$pg"
super() { "$root/scripts/pgcluster.sh" psql "$pg" -q -v ON_ERROR_STOP=1 "$@"; }

secret() { head -c 4096 /dev/urandom | LC_ALL=C tr -dc 'A-Z0-9' | cut -c1-29; }
site=$run/site.ini
if [ ! -f "$site" ]; then
  umask 077
  cat >"$site" <<INI
[database]
server=host=$pg/sock dbname=$db
user=$user
password=$(secret)
role=NORDA_USER
role_password=$(secret)
INI
  umask 022
fi
value() { sed -n "s/^$1=//p" "$site"; }

if ! super -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = '$db'" | grep -q 1; then
  echo "Creating the demo database $db ..."
  super -d postgres -c "CREATE DATABASE $db"
  CQ_ROLE_PASSWORD=$(value role_password) "$root/db/create" \
    --conninfo "host=$pg/sock dbname=$db user=postgres" --demo
fi
# The password travels on standard input, never on a command line.
super -d postgres <<SQL >/dev/null
\\set pw '$(value password)'
ALTER ROLE $user PASSWORD :'pw';
SQL

if $db_only; then
  echo "Embedded database running: host=$pg/sock dbname=$db (stop it with: make db-stop)"
  exit 0
fi

args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  echo "No display: running offscreen and saving a picture of the screen to $run/demo.png"
  export QT_QPA_PLATFORM=offscreen
  args+=(--screenshot "$run/demo.png")
fi
CQ_SITE_SETTINGS=$site exec "$build/cq_demo_host" "${args[@]}"
