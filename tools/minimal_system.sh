#!/usr/bin/env bash
# Builds the programs and the Debian package in a minimal Debian 12 system
# (debootstrap --variant=minbase), as a distribution's build does: only the
# build's packages (scripts/setup build), the README's packaging commands,
# then `make package`; lintian (of this machine) then judges the package.
# Not part of `make test`: it needs root, debootstrap and the Debian mirror,
# and downloads some hundred megabytes.
#
#   tools/minimal_system.sh [FOLDER]     the minimal system's folder
#                                        (kept for the next run; default
#                                        /var/tmp/zorvik-minbase)
#   MIRROR=http://deb.debian.org/debian  the Debian mirror
set -euo pipefail
root=${1:-/var/tmp/zorvik-minbase}
mirror=${MIRROR:-http://deb.debian.org/debian}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

[ "$(id -u)" = 0 ] || { echo "minimal_system.sh: run it as root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { apt-get update -qq && apt-get install -y -qq debootstrap; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$root" "$mirror"
fi
echo "deb $mirror bookworm main" >"$root/etc/apt/sources.list"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
before=$(chroot "$root" dpkg-query -W -f='${Package}\n' | wc -l)

# The source as a fresh clone holds it: the files git tracks.
rm -rf "$root/src"
mkdir "$root/src"
(cd "$source_dir" && git ls-files -z | xargs -0 cp -P --parents -t "$root/src")

mount -t proc proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 bash -euc '
  cd /src
  bash scripts/setup build
  # The README'"'"'s packaging commands.
  cmake -S . -B build-readme -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZORVIK_BENCH=OFF 2>&1 | tail -n 3
  cmake --build build-readme --target programs 2>&1 | grep -iE "warning|error" || echo "no warning"
  make package 2>&1 | tail -n 3
'
after=$(chroot "$root" dpkg-query -W -f='${Package}\n' | wc -l)
deb=$(ls "$root"/src/build/zorvik_*.deb)
echo "packages: $before in the minimal system, $after after scripts/setup build"
echo "package: $deb"
sha256sum "$deb"
lintian --fail-on error,warning "$deb" && echo "lintian: no error, no warning"
