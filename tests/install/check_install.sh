#!/usr/bin/env bash
# The install tree of `cmake --install`: the files a desktop needs, valid
# desktop entry and metainfo, and the installed program running on the
# installed catalogue.
# Usage: check_install.sh BUILD_DIR VERSION
source "$(dirname "$0")/common.sh"
build=$1 version=$2
id=cz.zorvik.Databaze

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null

share=$root/usr/share
for f in "applications/$id.desktop" "metainfo/$id.metainfo.xml" zorvik/Data/Sekce.ini \
  "icons/hicolor/scalable/apps/$id.svg"; do
  [ -f "$share/$f" ] || fail "not installed: share/$f"
done
for size in 16 24 32 48 64 128 256; do
  icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
  file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "icon $icon: $(file "$icon")"
done
# The sample catalogue is installed whole: the same files as the copy in the
# build (whose counts runs of the program may have changed).
[ "$(cd "$share/zorvik/Data" && find . -type f | sort)" = "$(cd "$build/Data" && find . -type f | sort)" ] \
  || fail "the installed catalogue lacks files of the sample"

check_desktop_files "$root" "$version"
check_installed_program "$root" "$version"
echo "install tree OK"
