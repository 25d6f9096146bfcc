#!/usr/bin/env bash
# Walks the window through its screens with real X events (xdotool) on a
# virtual display and saves a screenshot of the window after each step, so
# that two builds can be compared screen by screen:
#   tools/screen_walk.sh BUILD/zorvik OUTDIR [CATALOGUE]
#   for f in OUTDIR1/*.png; do compare -metric AE "$f" "OUTDIR2/${f##*/}" null:; echo " ${f##*/}"; done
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
step=0
shot() { step=$((step + 1)); sleep "${2:-0.6}"; import -window "$id" "$out/$(printf %02d "$step")-$1.png"; }
move() { xdotool mousemove --window "$id" "$1" "$2"; sleep 0.2; }
click() { move "$1" "$2"; xdotool click 1; }
keys() { xdotool type --delay 50 "$1"; }
entry() { echo $((162 + 24 * ($1 - 1))); }

move 560 480; shot start
move 296 24; shot hover-casopis
click 296 24; shot menu-casopis
move 72 "$(entry 2)"; shot hover-entry2
click 72 "$(entry 1)"; shot open-recenze 1.5
click 72 "$(entry 4)"; shot open-entry4 1.5
click 400 24; shot menu-cd
click 72 "$(entry 3)"; shot cd-special
click 72 "$(entry 1)"; shot cd-special-1 1.5
move 560 480; shot bare
move 79 73; shot hover-logo
click 79 73; shot search-screen
keys "Doom"; xdotool key Return; shot search-doom 1.5
click 293 94; shot option-cd
click 436 73; xdotool key ctrl+a BackSpace; keys "Doom"; xdotool key Return; shot search-doom-cd 1.5
xdotool key ctrl+a BackSpace; keys "*"; xdotool key Return; shot listing-cd 2
xdotool key ctrl+a BackSpace; xdotool key Return; shot empty-enter
xdotool key ctrl+a BackSpace; keys "zzzqqq"; xdotool key Return; shot nothing-found 1.5
click 188 20; shot information
move 362 304; shot hover-weblink
click 164 46; shot help
click 504 24; shot menu-dvd
click 72 "$(entry 1)"; shot dvd-1 1.5
kill $pid 2>/dev/null
WALK
ls "$out" | wc -l
