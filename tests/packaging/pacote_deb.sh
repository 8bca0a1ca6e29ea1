#!/usr/bin/env bash
# The Debian package as a plant's IT meets it: built by CPack from this
# build tree, it holds the programs, the library, the migrations and their
# installer, the man pages and the sample site settings where Debian puts
# them (and nothing of the stand-in ERP or the tests), depends on the
# libraries the programs link, and, unpacked into a scratch root, its
# programs run from there: the station's --help, the installer against a
# database holding the stand-in ERP alone, and the demo host with the
# packaged library on that database.
set -euo pipefail
source "$(dirname "$0")/../db/apoio/base_erp.sh"
build=${1:?usage: pacote_deb.sh BUILD_DIR}
unset LD_LIBRARY_PATH

cpack --config "$build/CPackConfig.cmake" -B "$scratch/pacote" >"$scratch/cpack.log" 2>&1 \
  || fail "cpack failed: $(cat "$scratch/cpack.log")"
deb=$(ls "$scratch"/pacote/*.deb)
arch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
share=usr/share/controle-qualidade

# Contents: mode, owner and path of every entry (a link's target after it).
dpkg-deb -c "$deb" | awk '{ p = $6; if ($7 == "->") p = p " -> " $8; print $1, $2, p }' >"$scratch/conteudo"
expected=(
  "-rwxr-xr-x root/root ./usr/bin/cq_estacao"
  "-rwxr-xr-x root/root ./usr/bin/cq_demo_host"
  "-rw-r--r-- root/root ./usr/lib/$arch/controle-qualidade/libcontrole_qualidade.so"
  "-rwxr-xr-x root/root ./$share/db/upgrade"
  "lrwxrwxrwx root/root ./usr/sbin/controle-qualidade-upgrade -> ../share/controle-qualidade/db/upgrade"
  "-rw------- root/root ./etc/controle-qualidade/site.ini.example"
  "-rw-r--r-- root/root ./usr/share/man/man1/cq_estacao.1.gz"
  "-rw-r--r-- root/root ./usr/share/man/man1/cq_demo_host.1.gz"
  "-rw-r--r-- root/root ./usr/share/man/man8/controle-qualidade-upgrade.8.gz"
  "-rw-r--r-- root/root ./usr/share/doc/controle-qualidade/README.md"
  "-rw-r--r-- root/root ./usr/share/doc/controle-qualidade/README.db.md"
  "-rw-r--r-- root/root ./usr/share/doc/controle-qualidade/DESIGN.md"
)
for migration in "$root"/db/modulo/*.sql; do
  expected+=("-rw-r--r-- root/root ./$share/db/modulo/${migration##*/}")
done
for entry in "${expected[@]}"; do
  grep -qxF -- "$entry" "$scratch/conteudo" || fail "not in the package: $entry"$'\n'"$(cat "$scratch/conteudo")"
done
# Nothing else but folders.
stray=$(grep -v '^d' "$scratch/conteudo" | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[ -z "$stray" ] || fail "unexpected in the package:"$'\n'"$stray"

# Dependencies: the libraries the programs link, Qt's translations, psql.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6widgets6 libqt6serialport6 libpq5 libxlsxwriter libgsf-1 libc6 \
              qt6-translations-l10n postgresql-client; do
  grep -q "\\b$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb --info "$deb" conffiles)" = /etc/controle-qualidade/site.ini.example ] \
  || fail "the sample site settings are not a conffile"

installed="$scratch/raiz"
dpkg-deb -x "$deb" "$installed"
for program in cq_estacao cq_demo_host; do
  ! ldd "$installed/usr/bin/$program" | grep -e 'not found' -e "$build" \
    || fail "$program links something missing or in the build tree"
  help=$("$installed/usr/bin/$program" --help) || fail "$program --help failed"
  grep -q -- --settings <<<"$help" || fail "$program --help: $help"
done
for page in man1/cq_estacao.1 man1/cq_demo_host.1 man8/controle-qualidade-upgrade.8; do
  [ -n "$(zcat "$installed/usr/share/man/$page.gz" | man -l - 2>&1 >/dev/null)" ] \
    && fail "man page $page: $(zcat "$installed/usr/share/man/$page.gz" | man -l - 2>&1 >/dev/null)"
done

# The packaged installer, through its link, on the stand-in ERP alone.
db=$(clone_erp pacote)
CQ_ROLE_PASSWORD=$CQ_ROLE_PASSWORD \
  "$installed/usr/sbin/controle-qualidade-upgrade" --conninfo "$(conninfo "$db")" >"$scratch/upgrade.log" \
  || fail "the packaged installer failed: $(cat "$scratch/upgrade.log")"
packaged=$(cd "$installed/$share/db/modulo" && sha256sum *.sql | awk '{ print $2, $1 }')
recorded=$(super -d "$db" -tAc "SELECT string_agg(arquivo || ' ' || sha256, E'\n' ORDER BY arquivo) FROM controle_qualidade.migracao")
[ "$recorded" = "$(sort <<<"$packaged")" ] || fail "the database does not hold the packaged migrations: $recorded"

# The demo host with the packaged library, as a plant user of the role.
super -d "$db" -c 'GRANT norda_user TO cq_qualidade'
(umask 077
 printf '%s\n' '[database]' "server=host=$CQ_PG_HOST dbname=$db" "user=$CQ_PG_USER" 'role=NORDA_USER' \
   "role_password=$CQ_ROLE_PASSWORD" >"$scratch/site.ini")
out=$("$installed/usr/bin/cq_demo_host" --settings "$scratch/site.ini" --screenshot "$scratch/tela.png" 2>&1) \
  || fail "the packaged demo host failed: $out"
library=$(realpath "$installed/usr/lib/$arch/controle-qualidade/libcontrole_qualidade.so")
grep -qxF "module loaded: $library" <<<"$out" || fail "the demo host did not load the packaged library: $out"
grep -q "^screenshot saved" <<<"$out" || fail "the demo host did not show the screen: $out"
echo ok
