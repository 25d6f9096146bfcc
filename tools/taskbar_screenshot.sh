#!/usr/bin/env bash
# A screenshot of a small desktop on a virtual display: a window manager
# (openbox), a task bar (tint2) and the program's window. An ordinary
# application window is listed in the task bar; a utility window is not.
# Usage: tools/taskbar_screenshot.sh OUT.png [PROGRAM [ARGS...]]
#   PROGRAM defaults to zorvik on the PATH.
set -euo pipefail
out=$(realpath -m "$1")
shift
[ $# -gt 0 ] || set -- zorvik
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  out=$1; shift
  openbox >/dev/null 2>&1 & wm=$!
  sleep 1
  tint2 >/dev/null 2>&1 & bar=$!
  "$@" & program=$!
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name "Zorvik - Databáze" >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 2
  import -window root "$out"
  kill "$program" "$bar" "$wm" 2>/dev/null || true
  wait 2>/dev/null || true
' _ "$out" "$@"
