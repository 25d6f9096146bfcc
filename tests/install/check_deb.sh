#!/usr/bin/env bash
# The Debian package as CPack makes it: its name, fields, Depends and
# contents, and the program unpacked from it running on its catalogue.
# Usage: check_deb.sh BUILD_DIR VERSION
source "$(dirname "$0")/common.sh"
build=$1 version=$2
id=cz.zorvik.Databaze

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >cpack.log 2>&1) \
  || { cat "$scratch/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb=$scratch/zorvik_${version}_${arch}.deb
[ -f "$deb" ] || { ls "$scratch"; fail "no $deb"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zorvik ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for need in libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 "fonts-liberation | fonts-liberation2" \
  fonts-dejavu-extra; do
  case ", $depends," in *", $need"[\ ,]*) ;; *) fail "Depends lacks $need: $depends" ;; esac
done
# Every package named is one Debian has (installed here by scripts/setup),
# taking the first of alternatives.
for dep in $(echo "$depends" | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/ //g'); do
  dpkg-query -W -f='${Status}' "$dep" 2>/dev/null | grep -q "install ok installed" || fail "Depends on $dep, not installed here"
done

# Everything under /usr, and what a desktop needs.
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
echo "$contents" | grep -v '^\./usr/' | grep -v '^\./$' && fail "files outside /usr"
for f in ./usr/bin/zorvik "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
  ./usr/share/zorvik/Data/Sekce.ini "./usr/share/icons/hicolor/256x256/apps/$id.png" \
  "./usr/share/icons/hicolor/scalable/apps/$id.svg"; do
  echo "$contents" | grep -qx "$f" || fail "not in the package: $f"
done

dpkg-deb -x "$deb" "$scratch/root"
check_installed_program "$scratch/root" "$version"
echo "package OK: $(stat -c %s "$deb") bytes; Depends: $depends"
