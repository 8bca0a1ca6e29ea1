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

# A database whose load never finished (interrupted, failed) has no marker,
# and one loaded before the module's layer came as migrations has no record
# of them: either is built again. A loaded one takes the layer's new
# migrations, as a plant's database does.
loaded() {
  super -d "$db" -tAc "SELECT to_regclass('norda.carga_concluida') IS NOT NULL
                          AND to_regclass('controle_qualidade.migracao') IS NOT NULL" 2>/dev/null | grep -q t
}
conninfo="host=$pg/sock dbname=$db user=postgres"
if super -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = '$db'" | grep -q 1; then
  if loaded; then
    CQ_ROLE_PASSWORD=$(value role_password) "$root/db/upgrade" --conninfo "$conninfo" >/dev/null
  else
    echo "The demo database $db was not loaded to the end, or before the layer's migrations; building it again ..."
    super -d postgres -c "DROP DATABASE $db WITH (FORCE)"
  fi
fi
if ! super -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = '$db'" | grep -q 1; then
  echo "Creating the demo database $db ..."
  super -d postgres -c "CREATE DATABASE $db"
  CQ_ROLE_PASSWORD=$(value role_password) "$root/db/create" --conninfo "$conninfo" --demo
fi
# The login password is hashed here; only its SCRAM verifier reaches the
# server, through an environment variable psql reads itself (never through
# a command line, nor as text the shell or psql would interpret).
CQ_VERIFICADOR=$(value password | "$root/db/verificador_scram") \
  super -d postgres -v usuario="$user" -f - >/dev/null <<'SQL'
\getenv verificador CQ_VERIFICADOR
ALTER ROLE :"usuario" PASSWORD :'verificador';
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
