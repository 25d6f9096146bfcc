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
  # The installed catalogue lies in a system data folder: it is found, and
  # only read, for which one line gives the reason.
  XDG_DATA_DIRS="$root/usr/share" shows_window "$program" "$err"
  [ "$(wc -l <"$err")" = 1 ] && grep -q "^zorvik: $root/usr/share/zorvik/Data/Sekce.ini lies in a system data folder and is only read: .* To store them, copy the catalogue to .*/share/zorvik/Data\.\$" "$err" \
    || { cat "$err" >&2; fail "the installed catalogue was not found, or not told to be only read"; }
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
  check_x11_window "$program" "$root/usr/share"

  # A catalogue named on purpose that is not there ends the program.
  local status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --data "$copy/none" 2>"$err" || status=$?
  [ "$status" = 2 ] && grep -q "^zorvik: $copy/none (--data) does not exist.\$" "$err" \
    || { cat "$err" >&2; fail "--data of a missing folder: exit status $status"; }

  # The command-line search finds the same catalogue through the system data
  # folders, and names itself in its messages.
  local search=$root/usr/bin/zorvik-search home
  [ -x "$search" ] || fail "no program at $search"
  [ "$("$search" --version)" = "zorvik-search $version" ] || fail "zorvik-search --version"
  home=$(mktemp -d)
  out=$(env -u ZORVIK_DATA HOME="$home" XDG_DATA_HOME="$home/share" XDG_DATA_DIRS="$copy/none:$root/usr/share" \
    "$search" --medium CD Doom) || fail "zorvik-search --medium CD Doom found nothing in the installed catalogue"
  echo "$out" | grep -q "^Doom III	" || fail "zorvik-search printed: $out"
  # Its bash completion is installed and completes options and media.
  local completion=$root/usr/share/bash-completion/completions/zorvik-search
  [ -f "$completion" ] || fail "no bash completion at $completion"
  out=$(bash -c 'source "$1"; COMP_WORDS=(zorvik-search --medium c); COMP_CWORD=2; _zorvik_search
    echo "${COMPREPLY[*]}"; COMP_WORDS=(zorvik-search --for); COMP_CWORD=1; _zorvik_search; echo "${COMPREPLY[*]}"' \
    _ "$completion")
  [ "$out" = "casopis cd
--format" ] || fail "the bash completion gave: $out"
  status=0
  env -u ZORVIK_DATA HOME="$home" XDG_DATA_HOME="$home/share" XDG_DATA_DIRS="$copy/none" \
    "$search" --medium cd Doom 2>"$err" || status=$?
  [ "$status" = 2 ] && grep -q "^zorvik-search: no catalogue found" "$err" \
    && grep -q "^  $copy/none/zorvik/Data\$" "$err" || { cat "$err" >&2; fail "zorvik-search without a catalogue"; }
  rm -rf "$copy" "$err" "$home"
}

# check_desktop_files ROOT VERSION: the desktop entry and the metainfo
# installed under ROOT/usr are valid and name the installed program, icon
# and release.
check_desktop_files() {
  local root=$1 version=$2 id=cz.zorvik.Databaze
  desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "desktop-file-validate"
  appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >/dev/null \
    || { appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml"; fail "appstreamcli validate"; }

  # What ties the files together, which the validators do not check.
  grep -qx "Exec=zorvik" "$root/usr/share/applications/$id.desktop" || fail "Exec is not the installed program"
  grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "Icon is not the installed icon's name"
  grep -qx "StartupWMClass=zorvik" "$root/usr/share/applications/$id.desktop" || fail "StartupWMClass"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/usr/share/metainfo/$id.metainfo.xml" \
    || fail "the metainfo does not launch the desktop entry"
  grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" || fail "no release $version"
}

# check_x11_window PROGRAM XDG_DATA_DIRS: on a virtual X display the window
# is an ordinary top-level window, as window managers and task bars see it:
# type NORMAL, no owner window, its fixed size, its icon at 16 to 256 px.
check_x11_window() {
  local program=$1 data_dirs=$2 report home
  report=$(mktemp)
  home=$(mktemp -d)
  env -u ZORVIK_DATA -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY HOME="$home" XDG_DATA_HOME="$home/share" \
    XDG_RUNTIME_DIR="$home" XDG_DATA_DIRS="$data_dirs" \
    xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
      "$1" 2>/dev/null & pid=$!
      id=
      for _ in $(seq 1 150); do
        id=$(xdotool search --onlyvisible --name "^Zorvik - Databáze\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && break
        sleep 0.1
      done
      if [ -n "$id" ]; then
        xprop -id "$id" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR WM_CLASS
        xprop -id "$id" -len 100000000 _NET_WM_ICON | grep -o "Icon ([0-9]* x [0-9]*)"
        xwininfo -id "$id" | grep -E "^ *(Width|Height):"
      else
        echo "no window"
      fi
      kill "$pid"; wait "$pid" 2>/dev/null || true
    ' _ "$program" >"$report" 2>&1 || true
  rm -rf "$home"
  local want
  for want in "_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL" "WM_TRANSIENT_FOR:  not found." \
    'WM_CLASS(STRING) = "zorvik", "zorvik"' "Width: 575" "Height: 498" "Icon (16 x 16)" "Icon (24 x 24)" \
    "Icon (32 x 32)" "Icon (48 x 48)" "Icon (64 x 64)" "Icon (128 x 128)" "Icon (256 x 256)"; do
    grep -qF "$want" "$report" || { cat "$report" >&2; fail "the X11 window lacks: $want"; }
  done
  rm -f "$report"
}
