#!/usr/bin/env bash
# Runs a command on a private X server with a window manager, as a plant PC
# shows windows: popups, focus and window sizes behave there as they do on the
# plant's screen, unlike on the offscreen platform.
#
#     x11-run.sh COMMAND [ARGS...]
#
# Xvfb takes a free display (-displayfd) with a 1366 x 768 screen (override
# with CQ_X11_SCREEN=WxHxDEPTH); openbox manages it; COMMAND runs with the xcb
# platform once the window manager has announced itself on the root window.
# Both stop when COMMAND ends; its exit status is the script's.
set -euo pipefail

screen=${CQ_X11_SCREEN:-1366x768x24}
ready_timeout=60

work=$(mktemp -d)
xvfb_pid=
wm_pid=
spy_pid=

stop() {
  local rc=$?
  for pid in $spy_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in $spy_pid $wm_pid $xvfb_pid; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$rc"
}
trap stop EXIT
trap 'exit 130' INT TERM

# Xvfb writes the display it took to the pipe once it accepts connections.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
if ! read -r -t "$ready_timeout" number <"$work/display" || [ -z "$number" ]; then
  echo "x11-run: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"

# The manager sets _NET_SUPPORTING_WM_CHECK on the root window once it manages
# the screen. xprop -spy reports the root's properties now and each one that
# changes (watching that one property alone misses it while its atom is new).
exec {spy}< <(exec xprop -root -spy 2>&1)
spy_pid=$!
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
managed=
while read -r -t "$ready_timeout" line <&"$spy"; do
  if [[ $line == "_NET_SUPPORTING_WM_CHECK(WINDOW): window id"* ]]; then
    managed=1
    break
  fi
done
kill "$spy_pid" 2>/dev/null || true
exec {spy}<&-
if [ -z "$managed" ]; then
  echo "x11-run: the window manager did not start" >&2
  cat "$work/wm.log" >&2
  exit 1
fi

export QT_QPA_PLATFORM=xcb
set +e
"$@"
rc=$?
set -e
exit "$rc"
