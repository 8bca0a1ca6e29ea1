#!/usr/bin/env bash
# What the module's layer adds to or changes in the ERP's database is what
# db/README.md says it is: every relation it adds to the ERP's schemas and
# every index, trigger, row policy, column, view option and routine right it
# adds to or changes on the ERP's own objects is named in the README's
# section on the layer; on the ERP's tables it grants SELECT to the
# application role and nothing else, and it turns row security on exactly on
# the tables that role may read.
set -euo pipefail
source "$(dirname "$0")/apoio/base_erp.sh"

# One line per fact: kind|object|detail.
catalog() {
  super -d "$1" -tA -F '|' <<'SQL'
WITH rel AS (
    SELECT c.oid, n.nspname || '.' || c.relname AS nome, c.relrowsecurity, c.reloptions,
           aclexplode(COALESCE(c.relacl, acldefault('r', c.relowner))) AS acl
      FROM pg_class c
      JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname IN ('public', 'norda', 'norda_pcp', 'norda_ven', 'norda_mat', 'norda_fis', 'norda_fin',
                         'norda_pec', 'norda_nfe')
       AND c.relkind IN ('r', 'p', 'v', 'm', 'S')
), rotina AS (
    SELECT p.oid, n.nspname || '.' || p.proname AS nome,
           aclexplode(COALESCE(p.proacl, acldefault('f', p.proowner))) AS acl
      FROM pg_proc p
      JOIN pg_namespace n ON n.oid = p.pronamespace
     WHERE n.nspname IN ('public', 'norda', 'norda_pcp', 'norda_ven', 'norda_mat', 'norda_fis', 'norda_fin',
                         'norda_pec', 'norda_nfe')
        OR (n.nspname = 'pg_catalog' AND p.proacl IS NOT NULL)
)
SELECT DISTINCT 'relation', r.nome, '' FROM rel r
UNION ALL
SELECT DISTINCT 'index', r.nome, i.relname
  FROM rel r JOIN pg_index x ON x.indrelid = r.oid JOIN pg_class i ON i.oid = x.indexrelid
UNION ALL
SELECT DISTINCT 'trigger', r.nome, t.tgname FROM rel r JOIN pg_trigger t ON t.tgrelid = r.oid AND NOT t.tgisinternal
UNION ALL
SELECT DISTINCT 'policy', r.nome, p.polname FROM rel r JOIN pg_policy p ON p.polrelid = r.oid
UNION ALL
SELECT DISTINCT 'column', r.nome, a.attname
  FROM rel r JOIN pg_attribute a ON a.attrelid = r.oid AND a.attnum > 0 AND NOT a.attisdropped
UNION ALL
SELECT DISTINCT 'option', r.nome, o FROM rel r CROSS JOIN unnest(r.reloptions) AS o
UNION ALL
SELECT DISTINCT 'rls', r.nome, '' FROM rel r WHERE r.relrowsecurity
UNION ALL
SELECT 'grant', r.nome,
       CASE WHEN (r.acl).grantee = 0 THEN 'PUBLIC' ELSE CAST(CAST((r.acl).grantee AS regrole) AS text) END
       || ':' || (r.acl).privilege_type
  FROM rel r
UNION ALL
SELECT 'routine', CAST(CAST(f.oid AS regprocedure) AS text),
       CASE WHEN (f.acl).grantee = 0 THEN 'PUBLIC' ELSE CAST(CAST((f.acl).grantee AS regrole) AS text) END
       || ':' || (f.acl).privilege_type
  FROM rotina f
ORDER BY 1, 2, 3;
SQL
}

db=$(clone_erp camada)
catalog "$db" | sort -u >"$scratch/antes"
"$root/db/upgrade" --conninfo "$(conninfo "$db")" >/dev/null
catalog "$db" | sort -u >"$scratch/depois"

# The README's section on what the layer puts in the ERP's database.
section=$(awk '/^## What the layer puts in the ERP.s database/ { on = 1; next } /^## / { on = 0 } on' \
  "$root/db/README.md")
[ -n "$section" ] || fail "db/README.md has no section on what the layer puts in the ERP's database"
named() { grep -qF -- "$1" <<<"$section"; }

# Objects the ERP had before the layer; the changes the layer made to them.
existed() { grep -qxF -- "relation|$1|" "$scratch/antes"; }
problems=()
while IFS='|' read -r sign kind object detail; do
  case $kind in
    relation) named "${object#*.}" || problems+=("relation $object is not named") ;;
    routine)
      # The ERP's own routines and the server's built-in ones.
      grep -qF "routine|$object|" "$scratch/antes" \
        || [ "$(super -d "$db" -tAc "SELECT pronamespace = CAST('pg_catalog' AS regnamespace) FROM pg_proc
                                     WHERE oid = CAST('$object' AS regprocedure)")" = t ] || continue
      name=${object%%(*}
      named "${name#*.}" || problems+=("the rights on routine $object changed ($sign$detail) unnamed") ;;
    *)
      existed "$object" || continue
      case $kind in
        index | trigger | policy)
          named "$detail" || problems+=("$kind $detail on $object is not named") ;;
        option)
          named "${object#*.}" && named "${detail%%=*}" || problems+=("option $detail of $object is not named") ;;
        column) named "$object.$detail" || problems+=("column $object.$detail is not named") ;;
        rls)
          grep -qxF "grant|$object|norda_user:SELECT" "$scratch/depois" \
            || problems+=("row security on $object, which norda_user may not read") ;;
        grant)
          [ "$sign$detail" = "+norda_user:SELECT" ] || problems+=("right $sign$detail on $object") ;;
      esac ;;
  esac
done < <(comm -13 "$scratch/antes" "$scratch/depois" | sed 's/^/+|/'
         comm -23 "$scratch/antes" "$scratch/depois" | sed 's/^/-|/')
# Every table norda_user may read has row security.
while IFS='|' read -r _ object detail; do
  [[ $detail == norda_user:SELECT ]] || continue
  grep -qxF "relation|$object|" "$scratch/antes" || continue
  [[ $(super -d "$db" -tAc "SELECT relkind FROM pg_class WHERE oid = CAST('$object' AS regclass)") == r ]] || continue
  grep -qxF "rls|$object|" "$scratch/depois" || problems+=("$object is readable by norda_user without row security")
done < <(grep '^grant|' "$scratch/depois")

[ ${#problems[@]} -eq 0 ] || fail "$(printf '%s\n' "db/README.md and the layer disagree:" "${problems[@]}")"
echo ok
