#!/usr/bin/env bash
# Walks the window with the keyboard alone under the screen reader Orca and
# writes down what Orca says, step by step, as a blind Czech user hears it:
#   tools/orca_walk.sh BUILD/zorvik OUTDIR [RECORDS]
# OUTDIR/spoken.txt then holds every utterance, each step marked "=== [keys]";
# OUTDIR/orca-debug.out is Orca's own log. With RECORDS, a last walk opens a
# section of that many records (a generated catalogue) and stops it with
# Escape while it loads.
#
# Needs the Debian packages orca, speech-dispatcher, at-spi2-core, xvfb,
# xdotool, dbus and the locale cs_CZ.UTF-8 (locale-gen). It runs outside the
# tests: Orca takes long to start. Everything runs on a virtual display with
# a session bus and accessibility bus of its own; speech-dispatcher's output
# module writes each utterance to the file instead of speaking it.
set -euo pipefail
program=$(realpath "$1")
out=$(realpath -m "$2")
records=${3:-}
source_data=$(dirname "$0")/../Data
mkdir -p "$out/cfg/speech-dispatcher/modules" "$out/run" "$out/prefs"
chmod 700 "$out/run"
cat >"$out/cfg/speech-dispatcher/speechd.conf" <<CONF
LogLevel 2
LogDir "$out"
DefaultLanguage "cs"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "file" "sd_generic" "file.conf"
DefaultModule file
CONF
cat >"$out/cfg/speech-dispatcher/modules/file.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \"\$DATA\" >> $out/spoken.txt"
GenericLanguage "cs" "cs" "utf-8"
GenericLanguage "en" "en" "utf-8"
AddVoice "cs" "MALE1" "cs"
AddVoice "en" "MALE1" "en"
DefaultVoice "cs"
CONF
: >"$out/spoken.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_data" "$work/Data"
if [ -n "$records" ]; then
  python3 "$(dirname "$0")/../bench/make_catalogue.py" "$work/big" "$records" --sections 1 >/dev/null
fi

export XDG_CONFIG_HOME=$out/cfg XDG_RUNTIME_DIR=$out/run
export LANG=cs_CZ.UTF-8 LANGUAGE=cs LC_ALL=cs_CZ.UTF-8
xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash -s "$program" "$out" "$work" <<'WALK'
set -u
program=$1 out=$2 work=$3
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
sleep 1
orca -u "$out/prefs" --debug-file "$out/orca-debug.out" >"$out/orca.log" 2>&1 &
orca=$!
# Orca speaks its first words once it is ready for keys.
for _ in $(seq 900); do
  grep -q "SPEECH OUTPUT" "$out/orca-debug.out" 2>/dev/null && break
  sleep 0.1
done
sleep 2

app=
start() {
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" --data "$1" >>"$out/app.log" 2>&1 &
  app=$!
  id=
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name 'Zorvik' 2>/dev/null | head -n 1) && [ -n "$id" ] && break
    sleep 0.1
  done
  sleep 1
  echo "=== [start: the window becomes active]" >>"$out/spoken.txt"
  xdotool windowfocus --sync "$id"
  sleep 3
}
say() { echo "=== [$1]" >>"$out/spoken.txt"; }
# Keys given one after another, then the time Orca has to speak.
keys() {
  local what=$1 wait=$2
  shift 2
  say "$what"
  for k in "$@"; do
    xdotool key --window "$id" "$k"
    sleep 0.4
  done
  sleep "$wait"
}
typed() {
  say "type $1"
  xdotool type --window "$id" --delay 120 "$1"
  sleep 1.5
}

start "$work/Data"
keys "Tab" 2 Tab
keys "Tab" 2 Tab
keys "Enter on the tab cd" 3 Return
keys "F2 (časopis)" 3 F2
keys "F3 (cd)" 3 F3
keys "Tab, Tab: the first entry" 2 Tab Tab
keys "Enter: the section" 4 Return
keys "Shift+Tab four times: the table" 3 shift+Tab shift+Tab shift+Tab shift+Tab
keys "Down: the next row" 2 Down
keys "2 in the table: the next section" 4 2
keys "flat review: this line, the next two" 4 KP_Up KP_Page_Up KP_Page_Up
keys "Ctrl+F: the search" 3 ctrl+f
typed "Doom"
keys "Enter: search" 4 Return
keys "Enter in the empty box" 3 ctrl+a BackSpace Return
typed "*"
keys "Enter: the listing" 5 Return
keys "Tab, Right: the option buttons, cd" 3 Tab Right
keys "Escape: leave the search screen" 3 Escape
keys "F1: the help panel" 5 F1
keys "flat review: this line, the next five" 6 KP_Up KP_Page_Up KP_Page_Up KP_Page_Up KP_Page_Up KP_Page_Up
keys "Tab five times: the help panel" 6 Tab Tab Tab Tab Tab
keys "Escape: leave the help panel" 3 Escape
keys "Alt+I: the information panel" 5 alt+i
keys "flat review: this line, the next four" 6 KP_Up KP_Page_Up KP_Page_Up KP_Page_Up KP_Page_Up
keys "Tab, Tab: the information panel" 6 Tab Tab
keys "Tab: the web address" 3 Tab
keys "Escape: leave the information panel" 3 Escape
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null

if [ -d "$work/big" ]; then
  start "$work/big/Data"
  keys "F2" 1 F2
  keys "1: a long opening" 0.6 1
  keys "Escape during the work" 6 Escape
  keys "1 again, and Tab during the work; wait for the end" 1 1 Tab
  for _ in $(seq 120); do
    grep -q "položek" <(tail -n 3 "$out/spoken.txt") && break
    sleep 1
  done
  sleep 2
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
fi
kill "$orca" 2>/dev/null
wait "$orca" 2>/dev/null
kill "$launcher" 2>/dev/null
WALK
echo "$out/spoken.txt"
