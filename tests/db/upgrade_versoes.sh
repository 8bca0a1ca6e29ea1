#!/usr/bin/env bash
# db/upgrade release after release, on databases holding the stand-in ERP
# with the demo plant: a database that took the previous release's
# migrations takes this release's last one and ends up with the schema of a
# fresh install; a second run changes nothing; a release whose migrations do
# not match what the database applied is refused before it changes anything.
set -euo pipefail
source "$(dirname "$0")/apoio/base_erp.sh"

versions() {
  super -d "$1" -tAc "SELECT string_agg(format('%s %s %s', versao, arquivo, sha256), E'\n' ORDER BY versao) FROM controle_qualidade.migracao"
}
applied_at() {
  super -d "$1" -tAc "SELECT string_agg(format('%s %s', versao, aplicada_em), E'\n' ORDER BY versao) FROM controle_qualidade.migracao"
}

latest=$(ls "$root/db/modulo" | sort -n | tail -n 1)
previous=$(release_copy anterior)
rm "$previous/modulo/$latest"

upgraded=$(clone_erp anterior)
fresh=$(clone_erp nova)
"$previous/upgrade" --conninfo "$(conninfo "$upgraded")" >/dev/null
out=$("$root/db/upgrade" --conninfo "$(conninfo "$upgraded")")
[ "$(grep 'applying' <<<"$out")" = "db/upgrade: applying $latest" ] \
  || fail "the upgrade from the previous release did not apply $latest alone: $out"
"$root/db/upgrade" --conninfo "$(conninfo "$fresh")" >/dev/null

diff <(schema_of "$upgraded") <(schema_of "$fresh") >&2 \
  || fail "the upgraded database's schema differs from a fresh install's (diff above)"
[ "$(versions "$upgraded")" = "$(versions "$fresh")" ] || fail "the migration records differ"

# Again: nothing to do, nothing changed.
before_schema=$(schema_of "$upgraded")
before_times=$(applied_at "$upgraded")
out=$("$root/db/upgrade" --conninfo "$(conninfo "$upgraded")")
grep -q applying <<<"$out" && fail "a second run applied something: $out"
[ "$(schema_of "$upgraded")" = "$before_schema" ] || fail "a second run changed the schema"
[ "$(applied_at "$upgraded")" = "$before_times" ] || fail "a second run changed the migration records"

# Releases that do not match the database: (what, how the copy is made, message).
edited=$(release_copy editada)
echo "-- edited after the release" >>"$edited/modulo/$(ls "$edited/modulo" | sort -n | head -n 1)"
inserted=$(release_copy intercalada)
cp "$root/db/modulo/$latest" "$inserted/modulo/50_intercalada.sql"
cases=(
  "$edited|was changed after this database applied it"
  "$previous|which this release lacks"
  "$inserted|migration 50_intercalada.sql is not applied but the later $latest is"
)
for case in "${cases[@]}"; do
  release=${case%%|*}
  message=${case#*|}
  if out=$("$release/upgrade" --conninfo "$(conninfo "$upgraded")" 2>&1); then
    fail "$release was not refused: $out"
  fi
  grep -qF "$message" <<<"$out" || fail "$release: expected \"$message\", got: $out"
  grep -qF "nothing was applied" <<<"$out" || fail "$release: the refusal does not say nothing was applied: $out"
  [ "$(schema_of "$upgraded")" = "$before_schema" ] || fail "$release: a refused run changed the schema"
  [ "$(applied_at "$upgraded")" = "$before_times" ] || fail "$release: a refused run changed the migration records"
done
echo ok
