#!/usr/bin/env bash
# `make package` as the first command in a fresh clone: the files git
# tracks (and new files not ignored) are copied to a scratch folder, whose
# own build folder starts empty; the package made there passes the package
# checks. The build folders of the source tree are not touched.
# Usage: check_clean_package.sh SOURCE_DIR VERSION
source "$(dirname "$0")/common.sh"
source_dir=$1 version=$2

if ! git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: nothing to clone"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/clone"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard \
  | xargs -0 -I{} sh -c '[ -e "$1" ] && cp -P --parents "$1" "$2" || true' _ {} "$scratch/clone")
[ ! -e "$scratch/clone/build" ] || fail "a build folder came along"

make -C "$scratch/clone" package >"$scratch/make.log" 2>&1 || { tail -n 40 "$scratch/make.log"; fail "make package"; }
deb=$scratch/clone/build/zorvik_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { tail -n 20 "$scratch/make.log"; fail "make package made no $deb"; }
bash "$(dirname "$0")/check_deb.sh" "$scratch/clone/build" "$version" "$deb"
echo "make package from a clean clone OK"
