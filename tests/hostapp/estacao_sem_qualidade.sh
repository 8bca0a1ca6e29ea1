#!/usr/bin/env bash
# The station program links only what it uses: not one symbol the quality
# library defines is in its binary.
#   estacao_sem_qualidade.sh PROGRAM QUALITY_LIBRARY
set -euo pipefail
program=$1 library=$2

# Strong definitions only: weak ones (inline functions, template instances)
# are shared with every library that uses the same headers.
defined_by_library=$(nm --defined-only "$library" 2>/dev/null | awk 'NF == 3 && $2 ~ /^[TDBR]$/ { print $3 }' | sort -u)
[ -n "$defined_by_library" ] || { echo "no symbols read from $library" >&2; exit 1; }
in_program=$(nm --defined-only "$program" | awk 'NF == 3 { print $3 }' | sort -u)
[ -n "$in_program" ] || { echo "no symbols read from $program (stripped?)" >&2; exit 1; }

shared=$(comm -12 <(echo "$defined_by_library") <(echo "$in_program"))
if [ -n "$shared" ]; then
  echo "$program holds $(wc -l <<<"$shared") symbols of $library, e.g.:" >&2
  head -n 5 <<<"$shared" | c++filt >&2
  exit 1
fi
echo "$program holds no symbol of $library"
