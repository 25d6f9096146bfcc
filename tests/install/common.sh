# Helpers for the install and package checks; sourced, not run.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# shows_window PROGRAM STDERR_FILE [ARGS...]: starts the program on the
# offscreen platform with an empty home, waits until its window is open (Qt's
# accessibility debug line names the window), stops it and leaves its stderr
# in STDERR_FILE. XDG_DATA_DIRS is taken from the caller.
shows_window() {
  local program=$1 err=$2
  shift 2
  local home
  home=$(mktemp -d)
  env -u ZORVIK_DATA HOME="$home" XDG_DATA_HOME="$home/share" XDG_RUNTIME_DIR="$home" \
    QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.accessibility.cache.debug=true" \
    "$program" "$@" 2>"$err" &
  local pid=$! shown=no
  for _ in $(seq 1 300); do
    if grep -q 'name="Zorvik - Databáze" role=Window' "$err"; then shown=yes; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  [ "$shown" = yes ] || { cat "$err" >&2; fail "$program $* did not open its window"; }
  # Only the program's own lines remain.
  grep -v -e '^qt\.' -e '^This plugin does not support' "$err" >"$err.own" || true
  mv "$err.own" "$err"
}

# check_installed_program ROOT VERSION: the program installed under
# ROOT/usr tells its version without a display and opens the installed
# sample catalogue, found through the system data folders and by --data.
check_installed_program() {
  local root=$1 version=$2
  local program=$root/usr/bin/zorvik
  [ -x "$program" ] || fail "no program at $program"
  local out
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version)
  [ "$out" = "zorvik $version" ] || fail "--version printed '$out'"

  local err
  err=$(mktemp)
  XDG_DATA_DIRS="$root/usr/share" shows_window "$program" "$err"
  [ ! -s "$err" ] || { cat "$err" >&2; fail "the installed catalogue was not found or not writable"; }
  # The catalogue in a folder not named Data, through --data.
  local copy
  copy=$(mktemp -d)
  cp -r "$root/usr/share/zorvik/Data" "$copy/katalog"
  XDG_DATA_DIRS="$copy/none" shows_window "$program" "$err" --data "$copy/katalog"
  [ ! -s "$err" ] || { cat "$err" >&2; fail "--data $copy/katalog was not used"; }
  # Nothing anywhere: every place tried is named.
  XDG_DATA_DIRS="$copy/none" shows_window "$program" "$err"
  grep -q "^zorvik: no catalogue found" "$err" || fail "no word about the missing catalogue"
  grep -q "^  $copy/none/zorvik/Data\$" "$err" || fail "the system data folder is not among the places tried"
  rm -rf "$copy" "$err"
}
