#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on a copy of its seed corpus, so
# the inputs it finds never land in the repository.
#   run_fuzzer.sh <target> <seed corpus> <seconds> [<artifact folder>]
# FUZZ_SECONDS in the environment overrides <seconds>.
# Fails on a crash, a leak, a hang (an input that takes over -timeout
# seconds), an input that needs too much memory, or a broken property; the
# input is saved in the artifact folder.
set -euo pipefail
target=$1
seeds=$2
seconds=${FUZZ_SECONDS:-$3}
artifacts=${4:-$(pwd)/fuzz-artifacts}

# On a memory file system where there is one: the targets write a file on
# every run, and the profile writer syncs it.
work=$(mktemp -d -p /dev/shm zorvik-fuzz-run-XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/scratch" "$artifacts"
cp -R "$seeds"/. "$work/corpus/"
export ZORVIK_FUZZ_SCRATCH="$work/scratch"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$work/corpus"
