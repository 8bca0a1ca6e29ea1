#!/usr/bin/env bash
# Prints the summary table of a benchmark run from its summary file: one line
# per figure, tab-separated (see bench/README.md):
#   figure  ours  reference  unit  goal  note
# With a reference the goal ("<= 1.3", ">= 0.5") applies to ours / reference,
# without one to ours itself; no goal: the figure only informs.
set -euo pipefail
file=${1:?usage: bench-summary.sh FILE}
[ -s "$file" ] || { echo "no summary figures in $file"; exit 0; }
echo
echo "== summary ($(awk '{print "load " $1 " " $2 " " $3}' /proc/loadavg) at its end; absolute figures carry the load when measured)"
awk -F'\t' '
function num(x) { return sprintf(x >= 100 ? "%.0f" : x >= 10 ? "%.1f" : "%.2f", x) }
BEGIN {
  printf "%-72s %10s %10s %-6s %7s %-7s %-6s %s\n", "figure", "ours", "reference", "unit", "ratio", "goal", "result", "note"
  passed = failed = 0
}
{
  figure = $1; ours = $2 + 0; ref = $3; unit = $4; goal = $5; note = $6
  hasRef = ref != ""
  value = hasRef ? (ref + 0 != 0 ? ours / ref : 0) : ours
  ratio = hasRef ? sprintf("%.2f", value) : "-"
  result = "-"
  if (goal != "") {
    split(goal, g, " ")
    ok = (g[1] == "<=") ? value <= g[2] + 0 : (g[1] == ">=") ? value >= g[2] + 0 : \
         (g[1] == "<") ? value < g[2] + 0 : (g[1] == ">") ? value > g[2] + 0 : -1
    result = ok < 0 ? "?" : ok ? "pass" : "FAIL"
    if (ok == 1) passed++; else if (ok == 0) failed++
  }
  printf "%-72s %10s %10s %-6s %7s %-7s %-6s %s\n", substr(figure, 1, 72), num(ours), \
         hasRef ? num(ref + 0) : "-", unit, ratio, goal == "" ? "-" : goal, result, note
}
END { printf "%d goals met, %d missed\n", passed, failed }
' "$file"
