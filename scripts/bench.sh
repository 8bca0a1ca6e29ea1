#!/usr/bin/env bash
# Benchmarks: a private cluster under .run/bench with the demo plant and
# CQ_BENCH_LABELS generated labels (default 1,000,000; generated once and
# kept), then every bench_* program of the build, or those named after the
# build folder. Each prints its own figures and appends its headline figures
# to the summary file (bench/README.md); the summary table comes last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
only=("$@") # bench program names to run; all when none
pg=$root/.run/bench
labels=${CQ_BENCH_LABELS:-1000000}
# CQ_BENCH_LAYOUT=uniforme: labels in id order, every warehouse on every page
# (the worst case); default: stored as a plant makes them.
layout=${CQ_BENCH_LAYOUT:-producao}
case $layout in
  producao) db=cq_bench_$labels ;;
  uniforme) db=cq_bench_${labels}_uniforme ;;
  *) echo "CQ_BENCH_LAYOUT must be producao or uniforme" >&2; exit 2 ;;
esac
layout_flag=()
[ "$layout" = producao ] || layout_flag=(--uniform-labels)

mkdir -p "$root/.run"
chmod 755 "$root/.run"
"$root/scripts/pgcluster.sh" start "$pg" --trust
super() { "$root/scripts/pgcluster.sh" psql "$pg" -q -v ON_ERROR_STOP=1 "$@"; }
conninfo="host=$pg/sock dbname=$db user=postgres"

# A database generated before the module's layer came as migrations is
# generated again; a later one takes the layer's new migrations.
if super -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = '$db'" | grep -q 1; then
  if [ "$(super -d "$db" -tAc "SELECT to_regclass('controle_qualidade.migracao') IS NOT NULL")" = t ]; then
    "$root/db/upgrade" --conninfo "$conninfo" >/dev/null
  else
    super -d postgres -c "DROP DATABASE $db WITH (FORCE)"
  fi
fi
if ! super -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = '$db'" | grep -q 1; then
  echo "== demo generation: $labels labels ($layout)"
  super -d postgres -c "CREATE DATABASE $db"
  start=$(date +%s%N)
  CQ_ROLE_PASSWORD=$(head -c 4096 /dev/urandom | LC_ALL=C tr -dc 'A-Z0-9' | cut -c1-29) \
    "$root/db/create" --conninfo "$conninfo" --demo --labels "$labels" "${layout_flag[@]}" >/dev/null
  end=$(date +%s%N)
  size=$(super -d "$db" -tAc "SELECT pg_size_pretty(pg_database_size(current_database()))")
  echo "  generation time: $(( (end - start) / 1000000 )) ms, database size: $size"
fi

# A hot standby of the benchmark cluster (pg_basebackup -R, made once and
# kept, streaming), for the inquiry's figures on a replica. CQ_BENCH_REPLICA=0
# leaves it out.
replica=$root/.run/bench-replica
if [ "${CQ_BENCH_REPLICA:-1}" != 0 ]; then
  if [ ! -f "$replica/data/PG_VERSION" ]; then
    echo "== standby of the benchmark cluster (pg_basebackup)"
    rm -rf "$replica"
    mkdir -p "$replica/sock"
    chmod 700 "$replica" "$replica/sock"
    as_owner() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
    [ "$(id -u)" -ne 0 ] || chown postgres: "$replica" "$replica/sock"
    bindir=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
    as_owner "$bindir/pg_basebackup" -h "$pg/sock" -U postgres -D "$replica/data" -R -X stream -c fast
    printf "unix_socket_directories = '%s'\nhot_standby = on\n" "$replica/sock" |
      as_owner tee -a "$replica/data/postgresql.conf" >/dev/null
  fi
  "$root/scripts/pgcluster.sh" start "$replica"
  export CQ_BENCH_REPLICA_CONNINFO="host=$replica/sock dbname=$db user=postgres"
fi

export CQ_BENCH_CONNINFO=$conninfo
export QT_QPA_PLATFORM=offscreen
export CQ_BENCH_SUMMARY=$root/.run/bench-summary.tsv
: >"$CQ_BENCH_SUMMARY"
failed=()
for bench in $(find "$build/bench" -maxdepth 2 -type f -name 'bench_*' -perm -u+x | sort); do
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $(basename "$bench") "* ]]; then continue; fi
  echo "== $(basename "$bench")"
  "$bench" || { echo "$(basename "$bench") failed" >&2; failed+=("$(basename "$bench")"); }
done

"$root/scripts/bench-summary.sh" "$CQ_BENCH_SUMMARY"
[ ${#failed[@]} -eq 0 ] || { echo "failed: ${failed[*]}" >&2; exit 1; }
