#!/usr/bin/env bash
# `make package` as the first command in a fresh clone: the files git
# tracks (and new files not ignored) are copied to a scratch folder, whose
# own build folder starts empty; the package made there passes the package
# checks. The build folders of the source tree are not touched.
#
# Then the same once more, from a second copy in a folder of another name
# and depth: the two packages are the same bytes (with SOURCE_DATE_EPOCH
# unset, `make package` dates the files by the last commit, or outside a git
# checkout, as here, by the changelog's newest entry).
# Usage: check_clean_package.sh SOURCE_DIR VERSION
source "$(dirname "$0")/common.sh"
source_dir=$1 version=$2

if ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: nothing to clone"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
arch=$(dpkg --print-architecture)

# package_from FOLDER: copies the source to FOLDER and runs `make package`
# there; prints the package's path.
package_from() {
  local clone=$1
  mkdir -p "$clone"
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard \
    | xargs -0 -I{} sh -c '[ -e "$1" ] && cp -P --parents "$1" "$2" || true' _ {} "$clone")
  [ ! -e "$clone/build" ] || fail "a build folder came along"
  env -u SOURCE_DATE_EPOCH make -C "$clone" package >"$clone.log" 2>&1 \
    || { tail -n 40 "$clone.log" >&2; fail "make package in $clone"; }
  local deb=$clone/build/zorvik_${version}_${arch}.deb
  [ -f "$deb" ] || { tail -n 20 "$clone.log" >&2; fail "make package made no $deb"; }
  echo "$deb"
}

first=$(package_from "$scratch/clone")
bash "$(dirname "$0")/check_deb.sh" "$scratch/clone/build" "$version" "$first"
echo "make package from a clean clone OK"

second=$(package_from "$scratch/another/copy-of-the-source")
if ! cmp -s "$first" "$second"; then
  mkdir "$scratch/a" "$scratch/b"
  dpkg-deb -R "$first" "$scratch/a" && dpkg-deb -R "$second" "$scratch/b"
  diff -r "$scratch/a" "$scratch/b" | head -n 20 >&2 || true
  (cd "$scratch" && ar tv "$first"; ar tv "$second") >&2 || true
  fail "two builds of the same source give different packages"
fi
echo "the same package twice: $(sha256sum <"$first" | cut -d' ' -f1)"
