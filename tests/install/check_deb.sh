#!/usr/bin/env bash
# The Debian package as CPack makes it: its name, fields, Depends and
# contents, lintian's verdict, and the programs unpacked from it running on
# its catalogue.
# Usage: check_deb.sh BUILD_DIR VERSION [DEB]
#   without DEB, the package is made with the build's CPack configuration.
source "$(dirname "$0")/common.sh"
build=$1 version=$2 deb=${3:-}
id=cz.zorvik.Databaze

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
arch=$(dpkg --print-architecture)
if [ -z "$deb" ]; then
  (cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >cpack.log 2>&1) \
    || { cat "$scratch/cpack.log"; fail "cpack"; }
  deb=$scratch/zorvik_${version}_${arch}.deb
fi
[ -f "$deb" ] || { ls "$(dirname "$deb")"; fail "no $deb"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zorvik ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for need in libqt6core6 libqt6gui6 libqt6widgets6 libstdc++6 "fonts-liberation | fonts-liberation2" \
  fonts-dejavu-extra; do
  case ", $depends," in *", $need"[\ ,]*) ;; *) fail "Depends lacks $need: $depends" ;; esac
done
# Qt's Czech texts are recommended: without them only those texts are English.
[ "$(field Recommends)" = qt6-translations-l10n ] || fail "Recommends: $(field Recommends)"
case ", $depends," in *qt6-translations-l10n*) fail "Depends names qt6-translations-l10n: $depends" ;; esac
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
  "./usr/share/icons/hicolor/scalable/apps/$id.svg" ./usr/share/doc/zorvik/copyright \
  ./usr/share/doc/zorvik/changelog.gz ./usr/share/man/man1/zorvik.1.gz ./usr/share/man/man1/zorvik-search.1.gz \
  ./usr/share/bash-completion/completions/zorvik-search \
  ./usr/bin/zorvik-search; do
  echo "$contents" | grep -qx "$f" || fail "not in the package: $f"
done

# No error and no warning from lintian; information tags may stay (the
# catalogue's record files are .txt files outside /usr/share/doc).
# A sanitized build is never packaged for use; its programs lack the
# release build's hardening, which lintian would rightly name.
if grep -q '^ZORVIK_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" 2>/dev/null; then
  echo "lintian left out: a sanitized build"
else
  lintian --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 \
    || { cat "$scratch/lintian.log"; fail "lintian reports errors or warnings"; }
fi

dpkg-deb -x "$deb" "$scratch/root"
# The changelog's newest entry is this version; the binaries are stripped.
[ "$(gzip -dc "$scratch/root/usr/share/doc/zorvik/changelog.gz" | head -n 1 | sed 's/^zorvik (\([^)]*\)).*/\1/')" = "$version" ] \
  || fail "the changelog does not begin with $version"
for program in zorvik zorvik-search; do
  file "$scratch/root/usr/bin/$program" | grep -q ", stripped" || fail "$program is not stripped"
done
check_desktop_files "$scratch/root" "$version"
check_installed_program "$scratch/root" "$version"
echo "package OK: $(stat -c %s "$deb") bytes; Depends: $depends"
