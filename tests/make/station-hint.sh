#!/usr/bin/env bash
# The station hint `make demo` prints must paste into a shell as printed: the
# escapes of the printf example stay as typed, on one line.
set -euo pipefail
source_dir=$1
expected="  scripts/estacao.sh --reader   then: printf '100001\\r\\n' > .run/estacao/leitor"
# -n lists the recipe lines without running them; the hint's line is run here.
# Flags of a make that runs the tests stay out of it.
unset MAKEFLAGS MFLAGS MAKELEVEL
printed=$(make -s -n -C "$source_dir" demo | grep -F '.run/estacao/leitor' | sh)
if [ "$printed" != "$expected" ]; then
  printf 'make demo prints:\n%s\nexpected:\n%s\n' "$printed" "$expected" >&2
  exit 1
fi
