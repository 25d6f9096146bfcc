#!/usr/bin/env bash
# Runs every row of the performance table side by side with its peer and
# prints the table (docs/performance.md explains the rows and the method).
#
#   bench/compare.sh [BUILD]
#
# BUILD: the build folder with the bench programs (default: build). The
# catalogues are written by bench/make_catalogue.py (fixed seed) into $WORK
# (default /tmp/zorvik-bench) the first time and reused afterwards; remove
# that folder when done. RUNS (default 5) runs of each command go into a
# median; the ten-million-record listing takes RUNS_BIG (default 3).
#
# Each row: hyperfine times the program and its peer in one invocation
# (whole processes, page cache warm after a warm-up run), /usr/bin/time -v
# takes the peak resident memory of each. Times are medians. The machine may
# be busy with other work: run it twice and compare, or use a quiet machine.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
work=${WORK:-/tmp/zorvik-bench}
runs=${RUNS:-5}
runsBig=${RUNS_BIG:-3}
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
tab=$'\t'

for tool in hyperfine /usr/bin/time python3 grep sort; do
    command -v "$tool" >/dev/null || { echo "compare.sh: $tool is needed" >&2; exit 2; }
done
for program in bench_search bench_first_paint bench_open_section; do
    [ -x "$build/bench/$program" ] || { echo "compare.sh: $build/bench/$program is missing" >&2; exit 2; }
done

# --- the catalogues ----------------------------------------------------------
mkdir -p "$work"
catalogue() { # folder records
    [ -f "$work/$1/Data/Sekce.ini" ] ||
        python3 "$here/make_catalogue.py" "$work/$1" "$2" --sections 10 >/dev/null
}
catalogue m1 1000000
catalogue m10 10000000
# A medium with no sections: the search does nothing, so its time is the
# program's start-up.
mkdir -p "$work/empty/Data"
printf '[Casopis]\r\nPocet sekci=0\r\n' >"$work/empty/Data/Sekce.ini"
# One section of a million records, as bench_open_section writes it.
"$build/bench/bench_open_section" 1000000 1 "$work/open" >/dev/null
files1=("$work"/m1/Data/Casopis/s*.txt)
files10=("$work"/m10/Data/Casopis/s*.txt)
openFile="$work/open/Data/Casopis/velka.txt"
bytes10=$(cat "${files10[@]}" | wc -c)

# A text with about a hundred hits in the large catalogue (the generator
# writes the same files each time, so this finds the same text).
small=""
for word in Golf Led Jih Sever Drak; do
    for number in 123 456 789; do
        hits=$(cat "${files10[@]}" | LC_ALL=C grep -F -c "$word $number" || true)
        if [ "$hits" -ge 60 ] && [ "$hits" -le 300 ]; then small="$word $number" && break 2; fi
    done
done

# --- measuring ----------------------------------------------------------------
q() { printf '%q' "$1"; }

# Median wall times in seconds of two commands, timed in one hyperfine run.
pair() { # runs program peer -> "program peer"
    local json="$work/hyperfine.json"
    # Output into a pipe: GNU grep stops at its first hit when it writes to
    # /dev/null.
    hyperfine -N --style none --output=pipe --warmup 1 --runs "$1" -i --export-json "$json" "$2" "$3" >/dev/null
    python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"]; print(*("%.4f" % x["median"] for x in r))' "$json"
}

# Peak resident memory in MiB of one run.
peak() { # command...
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident set size/ {printf "%d\n", $6 / 1024}'
}

# Median of a field that the program prints to standard error, over runs.
median_of() { # runs pattern command...
    local n=$1 pattern=$2 values=()
    shift 2
    for ((i = 0; i < n; i++)); do
        values+=("$("$@" 2>&1 >/dev/null | sed -n "s/.*$pattern \([0-9]*\).*/\1/p" | head -1)")
    done
    printf '%s\n' "${values[@]}" | sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}

ratio() { python3 -c 'import sys; a, b = float(sys.argv[1]), float(sys.argv[2]); print("%.2f" % (a / b) if b else "-")' "$1" "$2"; }
sec() { python3 -c 'import sys; print("%.3f s" % float(sys.argv[1]))' "$1"; }
ms() { python3 -c 'import sys; print("%.3f s" % (float(sys.argv[1]) / 1000))' "$1"; }

rows=()
row() { rows+=("| $1 | $2 | $3 | $4 | $5 |"); }

search=$build/bench/bench_search
grepc="env LC_ALL=C grep -F -c"

# Searches without hits and with 1 % hits: the whole process against grep's.
for entry in "m1 Quetzal 1M,_no_hit" "m10 Quetzal 10M,_no_hit" "m10 Zorvikon 10M,_1_%_hits"; do
    read -r folder text label <<<"$entry"
    label=${label//_/ }
    if [ "$folder" = m1 ]; then files=("${files1[@]}"); else files=("${files10[@]}"); fi
    fileArgs=$(printf '%q ' "${files[@]}")
    read -r mine peer <<<"$(pair "$runs" "$search $(q "$work/$folder") casopis $text" "$grepc $text $fileArgs")"
    row "search $label, whole process" "$(sec "$mine")" "\`grep -F -c\` $(sec "$peer")" "$(ratio "$mine" "$peer")" \
        "$([ "$folder" = m10 ] && [ "$text" = Quetzal ] && echo '<= 2.5' || echo '')"
    if [ "$folder" = m10 ]; then
        workMs=$(median_of "$runs" "shown and painted" "$search" "$work/$folder" casopis "$text")
        peerMs=$(python3 -c 'import sys; print(float(sys.argv[1]) * 1000)' "$peer")
        row "search $label, Enter to painted table" "$(ms "$workMs")" "\`grep -F -c\` $(sec "$peer")" \
            "$(ratio "$workMs" "$peerMs")" "$([ "$text" = Quetzal ] && echo '<= 1.2' || echo '<= 1.0')"
    fi
done

# Start-up alone, and start to first paint against a bare window.
read -r mine _ <<<"$(pair "$runs" "$search $(q "$work/empty") casopis Quetzal" "true")"
row "start-up alone (a medium with no sections)" "$(sec "$mine")" "" "" ""
read -r mine peer <<<"$(pair "$runs" "$build/bench/bench_first_paint $(q "$work/m1")" \
    "$build/bench/bench_first_paint --bare")"
row "start to first paint" "$(sec "$mine")" "a bare window with one label $(sec "$peer")" "$(ratio "$mine" "$peer")" "<= 1.2"

# The full listings against sort by the first field.
for entry in "m1 1M $runs <=_0.8" "m10 10M $runsBig <=_0.5"; do
    read -r folder label n target <<<"$entry"
    if [ "$folder" = m1 ]; then files=("${files1[@]}"); else files=("${files10[@]}"); fi
    fileArgs=$(printf '%q ' "${files[@]}")
    read -r mine peer <<<"$(pair "$n" "$search $(q "$work/$folder") casopis '*'" "env LC_ALL=C sort -t '$tab' -k1,1 $fileArgs")"
    myPeak=$(peak "$search" "$work/$folder" casopis '*')
    peerPeak=$(peak env LC_ALL=C sort -t "$tab" -k1,1 "${files[@]}")
    target=${target//_/ }
    if [ "$folder" = m10 ]; then
        target="$target, peak <= $(python3 -c 'import sys; print(int(2 * int(sys.argv[1]) / 2**20 + 60))' "$bytes10") MiB"
    fi
    row "listing \"*\" $label" "$(sec "$mine"), peak $myPeak MiB" "\`sort -t TAB -k1,1\` $(sec "$peer"), $peerPeak MiB" \
        "$(ratio "$mine" "$peer")" "$target"
done

# Opening a section of a million records against sort of its file.
read -r mine peer <<<"$(pair "$runs" "$build/bench/bench_open_section 1000000 1 $(q "$work/open")" \
    "env LC_ALL=C sort -t '$tab' -k1,1 $(q "$openFile")")"
myPeak=$(peak "$build/bench/bench_open_section" 1000000 1 "$work/open")
peerPeak=$(peak env LC_ALL=C sort -t "$tab" -k1,1 "$openFile")
row "open a 1M-record section" "$(sec "$mine"), peak $myPeak MiB" "sort $(sec "$peer"), $peerPeak MiB" \
    "$(ratio "$mine" "$peer")" "<= 0.7, peak <= $(python3 -c 'import sys; print(int(1.2 * int(sys.argv[1])))' "$peerPeak") MiB"

# Memory given back: a 10M listing replaced by a small search, against a
# fresh process showing that search.
if [ -n "$small" ]; then
    after=$(median_of 1 resident "$search" "$work/m10" casopis '*' "$small")
    fresh=$(median_of 1 resident "$search" "$work/m10" casopis "$small")
    row "resident after a 10M listing is replaced by a search (\"$small\")" "$after MiB" "a fresh process $fresh MiB" \
        "$(ratio "$after" "$fresh")" "<= 1.3"
fi

echo "Catalogues: $(wc -c "${files1[@]}" | tail -1 | awk '{print $1}') and $bytes10 bytes of records" \
    "(1M and 10M records, 10 section files, 1 % of them holding the search word); $runs runs a row ($runsBig for 10M listing), medians."
echo
echo "| work | program | peer | ratio | target |"
echo "|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
