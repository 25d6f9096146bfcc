#!/usr/bin/env bash
# Walks the window with the keyboard alone under the screen reader Orca, as a
# blind Czech user does, and checks what Orca says:
#   tools/orca_walk.sh BUILD/zorvik OUTDIR [RECORDS]
# OUTDIR/spoken.txt then holds every utterance, each step marked "=== [keys]";
# OUTDIR/orca-debug.out is Orca's own log. Each step waits until Orca has
# said what it must say (or for at most STEP_SECONDS), and for the speech to
# end, never for a fixed time. Exits 0 when every utterance that matters was
# heard, 1 when one was not (each is named on stdout), 77 (skipped) when a
# tool it needs is not installed.
#
# It starts the window twice: first without any catalogue (the message box,
# "Pokračovat bez katalogu", then Ctrl+O chooses the sample catalogue), then
# on a copy of the sample catalogue for the tabs, menus, tables, the search
# and the panels. With RECORDS, a last walk opens a section of that many
# records (a generated catalogue) and stops it with Escape while it loads.
#
# Needs the Debian packages orca, speech-dispatcher, at-spi2-core, xvfb,
# xdotool, dbus and the locale cs_CZ.UTF-8 (scripts/setup installs them). It
# installs nothing. Everything runs on a virtual display with a session bus
# and accessibility bus of its own; speech-dispatcher's output module writes
# each utterance to the file instead of speaking it.
set -uo pipefail
skip() {
  echo "orca_walk: skipped: $1"
  exit 77
}
for tool in orca speech-dispatcher xvfb-run dbus-run-session xdotool; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/setup installs it)"
done
[ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi-bus-launcher is not installed (at-spi2-core)"
locale -a 2>/dev/null | grep -qix 'cs_CZ.utf-\?8' || skip "the locale cs_CZ.UTF-8 is not generated (scripts/setup)"
[ $# -ge 2 ] || {
  echo "usage: tools/orca_walk.sh BUILD/zorvik OUTDIR [RECORDS]" >&2
  exit 2
}

program=$(realpath "$1")
out=$(realpath -m "$2")
records=${3:-}
source_data=$(realpath "$(dirname "$0")/../Data")
# A fresh folder: the catalogue chosen with Ctrl+O is kept in its settings.
rm -rf "$out"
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
: >"$out/missed.txt"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_data" "$work/Data"
# The program alone in a folder, with no Data beside it and no data folders:
# no catalogue is found.
mkdir -p "$work/bare/bin" "$work/bare/share" "$work/home"
cp "$program" "$work/bare/bin/zorvik"
# The folder dialog starts in the home folder, where the catalogue is chosen
# by its name.
cp -r "$source_data" "$work/home/Data"
if [ -n "$records" ]; then
  python3 "$(dirname "$0")/../bench/make_catalogue.py" "$work/big" "$records" --sections 1 >/dev/null
fi

export XDG_CONFIG_HOME=$out/cfg XDG_RUNTIME_DIR=$out/run STEP_SECONDS=${STEP_SECONDS:-15}
export LANG=cs_CZ.UTF-8 LANGUAGE=cs LC_ALL=cs_CZ.UTF-8
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY ZORVIK_DATA
timeout 290 xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash -s "$program" "$out" "$work" <<'WALK'
set -u
program=$1 out=$2 work=$3
spoken=$out/spoken.txt
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
orca -u "$out/prefs" --debug-file "$out/orca-debug.out" >"$out/orca.log" 2>&1 &
orca=$!

# The transcript's lines since the last step's mark.
from=1
since() { tail -n +"$from" "$spoken"; }
mark() {
  echo "=== [$1]" >>"$spoken"
  from=$(($(wc -l <"$spoken") + 1))
  step=$1
}
# Until Orca has said nothing for half a second (at most STEP_SECONDS).
quiet() {
  local last now same=0
  last=$(stat -c %s "$spoken")
  for _ in $(seq $((STEP_SECONDS * 10))); do
    sleep 0.1
    now=$(stat -c %s "$spoken")
    if [ "$now" = "$last" ]; then
      same=$((same + 1))
      [ "$same" -ge 5 ] && return 0
    else
      same=0
      last=$now
    fi
  done
}
# Waits until each text was said since the step began; a text not said
# within STEP_SECONDS is written down as missed.
hear() {
  local text
  for text in "$@"; do
    local found=
    for _ in $(seq $((STEP_SECONDS * 10))); do
      if since | grep -qF -- "$text"; then
        found=1
        break
      fi
      sleep 0.1
    done
    [ -n "$found" ] || echo "[$step] not heard: $text" >>"$out/missed.txt"
  done
  quiet
}
# A text that must not be said in this step.
never() {
  local text
  for text in "$@"; do
    if since | grep -qF -- "$text"; then
      echo "[$step] heard, but must not be: $text" >>"$out/missed.txt"
    fi
  done
}
# Keys given one after another, each after the speech of the last.
keys() {
  mark "$1"
  shift
  for k in "$@"; do
    xdotool key "$k"
    quiet
  done
}
typed() {
  mark "type $1"
  xdotool type --delay 60 "$1"
  quiet
}

app=
id=
start() {
  mark "start: $*"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" >>"$out/app.log" 2>&1 &
  app=$!
  id=
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name 'Zorvik' 2>/dev/null | head -n 1) && [ -n "$id" ] && break
    sleep 0.1
  done
  focus_window 'Zorvik'
}
# The display has no window manager: the keys go to the window of that
# title shown last (a dialog over the window), once it shows.
focus_window() {
  local w=
  for _ in $(seq 200); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1) && [ -n "$w" ] && break
    sleep 0.1
  done
  [ -n "$w" ] && xdotool windowfocus --sync "$w" 2>/dev/null
}
stop() {
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
}

# Orca speaks its first words once it is ready for keys.
mark "Orca starts"
hear "Čtečka obrazovky zapnuta"

# No catalogue: the message box, then going on without one.
start env HOME="$work/home" XDG_DATA_HOME="$work/bare/share" XDG_DATA_DIRS="$work/bare/share" "$work/bare/bin/zorvik"
hear "Vybrat složku katalogu"
keys "Escape: go on without a catalogue" Escape
hear "Není otevřen žádný katalog" "Ctrl+O vybere složku"
keys "F2 without a catalogue" F2
hear "Není otevřen žádný katalog" "Ctrl+O vybere složku"
keys "Ctrl+O: the folder dialog" ctrl+o
focus_window 'Složka katalogu'
mark "type the sample catalogue's folder, Enter"
xdotool type --delay 60 Data
quiet
xdotool key Return
hear "Katalog ve složce" "otevřen" "časopis záložka stránky"
keys "where am I" KP_Enter
hear "časopis"
never "F2 F2"
keys "F2 with the catalogue" F2
hear "časopis, " "nabídky"
stop

start "$program" --data "$work/Data"
hear "Zorvik - Databáze"
keys "Tab" Tab
hear "časopis záložka stránky" "F2"
keys "Tab" Tab
hear "cd záložka stránky" "F3"
keys "Enter on the tab cd" Return
hear "cd, " "nabídky"
keys "Tab, Tab: the first entry" Tab Tab
hear "Dema tlačítko 1"
keys "Enter: the section" Return
hear "CD, Dema, 24 položek"
keys "where am I: the entry opened" KP_Enter
hear "Dema tlačítko" "otevřeno"
never "1 1"
keys "Shift+Tab four times: the table, on its first row" shift+Tab shift+Tab shift+Tab shift+Tab
hear "CD, Dema" "tabulka o 24 řádcích" "Age of Mythology"
keys "Down: the next row" Down
hear "Battlefield 1942"
keys "Up: the first row again" Up
hear "Age of Mythology"
keys "Ctrl+F: the search" ctrl+f
hear "Hledaný text"
typed "Deset"
keys "Enter: search" Return
hear "Nalezena 1 položka v časopise"
keys "Tab, Tab: a table of one row" Tab Tab
hear "Výsledky hledání" "Deset"
keys "Shift+Tab, Shift+Tab: the search box" shift+Tab shift+Tab
hear "Hledaný text"
keys "Alt+P" alt+p
hear "přibližně zaškrtnuto"
keys "select the text" ctrl+a
typed "doom"
keys "Enter: a loose search" Return
hear "Přibližně nalezen"
keys "Alt+P again" alt+p
hear "přibližně nezaškrtnuto"
keys "Enter: the exact search" Return
hear "Nenalezeno v časopise"
keys "Escape: leave the search screen" Escape
hear "Hledání zavřeno"
keys "F1: the help panel" F1
hear "Nápověda panel" "požadované hry"
keys "flat review: this line" KP_Up
hear "Právě si prohlížíte"
keys "Escape: leave the help panel" Escape
hear "Nápověda zavřena"
keys "Alt+I: the information panel" alt+i
hear "Informace panel" "Pro Zorvik vytvořil Redakce Zorviku"
keys "flat review: this line, the next" KP_Up KP_Page_Up
hear "Pro Zorvik vytvořil"
never "Nápověda"
keys "Escape: leave the information panel" Escape
hear "Informace zavřeny"
stop

if [ -d "$work/big" ]; then
  start "$program" --data "$work/big/Data"
  keys "F2" F2
  keys "1: a long opening" 1
  keys "Escape during the work" Escape
  hear "Zastaveno"
  keys "1 again, and Tab during the work; wait for the end" 1 Tab
  hear "položek"
  stop
fi
kill "$orca" 2>/dev/null
wait "$orca" 2>/dev/null
kill "$launcher" 2>/dev/null
WALK
status=$?
if [ "$status" -ne 0 ]; then
  echo "orca_walk: FAILED: the walk ended with status $status (a timeout, or Orca did not start)"
  exit 1
fi
if [ -s "$out/missed.txt" ]; then
  echo "orca_walk: FAILED: what Orca said is in $out/spoken.txt"
  cat "$out/missed.txt"
  exit 1
fi
echo "orca_walk: every utterance heard; what Orca said is in $out/spoken.txt"
