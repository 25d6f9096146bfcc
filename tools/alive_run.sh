#!/usr/bin/env bash
# Runs the program under Xvfb on a large catalogue and watches it the way a
# desktop does: tools/wm_probe.c pings the window every 0.5 s (and, with
# CLOSE_AT, asks it to close), while a screenshot is taken every 0.5 s.
#
#   tools/alive_run.sh PROGRAM FOLDER open|list OUT [SECONDS] [CLOSE_AT]
#
# PROGRAM: the built zorvik; FOLDER: a catalogue folder holding Data/ (for
# example from bench/make_catalogue.py), into which the program is copied so
# that it finds the catalogue beside it; open: clicks the magazine tab, then
# its first entry; list: opens the search screen, types "*" and Enter. OUT:
# folder for the probe's report and the screenshots. SECONDS: how long to
# watch (default 30). CLOSE_AT: seconds after the start of the work at which
# to send WM_DELETE_WINDOW; the report then tells when the process ended
# and whether the index changed. ESCAPE_AT in the environment: seconds after
# the start of the work at which to press Escape; the window is shot just
# before the work (before.png) and 0.3 s after the Escape (escape.png). SHOTS=0 in the environment takes no
# screenshots (a screenshot holds the X server for a while on a busy machine,
# which delays the replies of every client).
set -euo pipefail
program=$1 folder=$2 action=$3 out=$4 seconds=${5:-30} close_at=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
probe=$out/wm_probe
cc -O2 -o "$probe" "$here/wm_probe.c" -lX11
cp "$program" "$folder/zorvik"
index_before=$(md5sum < "$folder/Data/Sekce.ini")

export DISPLAY=:${XVFB_DISPLAY:-57}
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
"$folder/zorvik" &
app=$!
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --name 'Zorvik - Datab' 2>/dev/null | head -1) && [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "no window"; exit 1; }
sleep 0.5
geometry=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
read -r wx wy <<< "$geometry"
at() { xdotool mousemove $((wx + $1)) $((wy + $2)); sleep 0.2; }
if [ "$action" = open ]; then
  at 296 24; xdotool click 1; sleep 0.5 # the magazine tab
  at 72 163                             # over its first entry
else
  at 79 74; sleep 0.3; xdotool click 1; sleep 0.5 # the logo, then the search button
  xdotool type '*'
fi

probe_args=("$wid" --interval 0.5 --duration "$seconds")
[ -n "$close_at" ] && probe_args+=(--close-at "$close_at")
[ -n "${ESCAPE_AT:-}" ] && import -silent -window "$wid" "$out/before.png"
"$probe" "${probe_args[@]}" > "$out/probe.txt" &
probe_pid=$!
if [ "$action" = open ]; then xdotool click 1; else xdotool key Return; fi
start=$(date +%s.%N)
if [ -n "${ESCAPE_AT:-}" ]; then
  (
    sleep "$ESCAPE_AT"
    xdotool key Escape
    sleep 0.3
    import -silent -window "$wid" "$out/escape.png"
    echo "Escape at $ESCAPE_AT s; window 0.3 s later differs from before the work in" \
      "$(compare -metric AE "$out/before.png" "$out/escape.png" null: 2>&1) pixels" > "$out/escape.txt"
  ) &
fi
(
  i=0
  while [ "${SHOTS:-1}" != 0 ] && kill -0 $probe_pid 2>/dev/null && [ $i -lt $((seconds * 2)) ]; do
    # Uncompressed while the work runs, to take little from it.
    import -silent -window root "$out/shot_$(printf %03d $i).miff" 2>/dev/null || true
    i=$((i + 1))
    sleep 0.5
  done
) &
shots=$!
# When the process ends, to the hundredth of a second.
ended=
while [ -z "$ended" ] && kill -0 $probe_pid 2>/dev/null; do
  if ! kill -0 $app 2>/dev/null; then ended=$(date +%s.%N); fi
  sleep 0.01
done
wait $probe_pid || true
if [ -z "$ended" ]; then
  for _ in $(seq 200); do kill -0 $app 2>/dev/null || { ended=$(date +%s.%N); break; }; sleep 0.01; done
fi
wait $shots || true
for shot in "$out"/shot_*.miff; do
  [ -e "$shot" ] && convert "$shot" "${shot%.miff}.png" && rm "$shot"
done
{
  echo "work started at wall clock $start"
  [ -n "$ended" ] && echo "process ended at wall clock $ended" || echo "process still running"
  if [ "$index_before" = "$(md5sum < "$folder/Data/Sekce.ini")" ]; then echo "index unchanged"; else echo "index changed"; fi
  echo "files beside the index: $(ls "$folder/Data" | tr '\n' ' ')"
} >> "$out/probe.txt"
kill $app 2>/dev/null || true
rm -f "$folder/zorvik"
