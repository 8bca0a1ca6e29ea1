#!/usr/bin/env bash
# A shop-floor station on the demo database: the station program cq_estacao
# in its own working folder, .run/estacao.
#   scripts/estacao.sh [--reader] [cq_estacao options...]
# Without --reader the station is ESTACAO-MANUAL: numbers are typed in.
# With --reader it is ESTACAO-LEITOR, whose parameters announce a serial
# barcode reader: socat makes a pseudo-terminal for the program (named in
# PORT.INI) and a pipe that plays the reader; write a barcode and CR LF
# into the pipe:  printf '100001\r\n' > .run/estacao/leitor
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build}
run=$root/.run
station=$run/estacao

"$root/scripts/demo.sh" --db-only >/dev/null
mkdir -p "$station"
name=ESTACAO-MANUAL
if [ "${1:-}" = --reader ]; then
  shift
  name=ESTACAO-LEITOR
  rm -f "$station/porta" "$station/leitor"
  socat -U "PTY,raw,echo=0,link=$station/porta" "PIPE:$station/leitor,ignoreeof" &
  socat_pid=$!
  trap 'kill $socat_pid 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [ -e "$station/porta" ] && break; sleep 0.1; done
  printf '[ComPort2]\r\nPort=%s\r\nBaudRate=9600\r\nFlowControl=None\r\n' \
    "$(readlink -f "$station/porta")" >"$station/PORT.INI"
  echo "Reader on $(readlink -f "$station/porta"): printf '100001\\r\\n' > $station/leitor"
fi

args=("$@")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  echo "No display: running offscreen and saving a picture of the window to $run/estacao.png"
  export QT_QPA_PLATFORM=offscreen
  args+=(--screenshot "$run/estacao.png")
fi
cd "$station"
ClientName=$name CQ_SITE_SETTINGS=$run/site.ini "$build/cq_estacao" "${args[@]}"
