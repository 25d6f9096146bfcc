#!/usr/bin/env bash
# Walks the window with the keyboard alone (Tab, Shift+Tab, arrows, Enter,
# Space) with real X events (xdotool) on a virtual display and saves a
# screenshot of the window after each step, so that the focus frame can be
# seen where the keyboard is:
#   tools/keyboard_walk.sh BUILD/zorvik OUTDIR [CATALOGUE]
# The catalogue (the sample by default) is copied first: openings store counts.
set -euo pipefail
program=$(realpath "$1")
out=$(realpath -m "$2")
source_data=${3:-$(dirname "$0")/../Data}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_data" "$work/Data"

xvfb-run -a -s "-screen 0 1024x768x24" bash -s "$program" "$out" "$work/Data" <<'WALK'
set -u
program=$1 out=$2 data=$3
"$program" --data "$data" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 100); do
  id=$(xdotool search --onlyvisible --name 'Zorvik' 2>/dev/null | head -n 1) && [ -n "$id" ] && break
  sleep 0.1
done
sleep 1
xdotool mousemove --window "$id" 560 480
xdotool windowfocus --sync "$id" 2>/dev/null || true
step=0
shot() { step=$((step + 1)); sleep "${2:-0.6}"; import -window "$id" "$out/$(printf %02d "$step")-$1.png"; }
key() { xdotool key --window "$id" "$@"; }

shot start
key Tab; shot tab-casopis
key Tab; shot tab-cd
key Return; shot menu-cd
key Tab Tab; shot entry-1
key Return; shot open-entry-1 1.5
key Tab; shot entry-2
key Tab Tab Tab Tab Tab Tab Tab Tab Tab; shot search-button
key Return; shot search-box
xdotool type --window "$id" --delay 50 Doom; key Return; shot search-doom 1.5
key Tab; shot option-casopis
key Right; shot option-cd
key Tab; shot results-table
key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab; shot tab-i
key space; shot information
xdotool mousemove --window "$id" 560 480; xdotool click 1; shot mouse-press-hides-frame
kill $pid 2>/dev/null
WALK
ls "$out" | wc -l
