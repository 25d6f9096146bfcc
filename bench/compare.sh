#!/usr/bin/env bash
# Runs every row of the performance table side by side with its peer and
# prints the table (docs/performance.md explains the rows and the method),
# once for each shape of catalogue: "magazine" (the project's own, short
# records on the magazine), "czech" (titles of Czech words, about 46 bytes a
# record, on the CD) and "series" (titles of game series that share their
# first 20 to 40 bytes, on the CD) and "repeat" (the series titles, each in
# about four records across the sections, as a real catalogue repeats a
# game in its review, preview, tips and demo). SHAPES picks them (default
# all four).
# ONLY=loose runs only the rows of the loose search (letter case and
# diacritics ignored), on the 10M catalogue of each shape. ONLY=media runs
# only the rows of every medium at once and of the way forward after a miss,
# on 10M records of the magazine shape spread over the three media
# (MEDIA_RECORDS sets another number, for a modest run on a busy machine).
# The cold rows drop the page cache before every run (RUNS_COLD runs each,
# default 7, program and peer in turn): they need root. ONLY=cold runs only
# them.
#
#   bench/compare.sh [BUILD]
#
# BUILD: the build folder with the bench programs (default: build). The
# catalogues are written by bench/make_catalogue.py (fixed seed) into $WORK
# (default /tmp/zorvik-bench) the first time and reused afterwards; remove
# that folder when done. RUNS (default 5) runs of each command go into a
# median; the ten-million-record listing takes RUNS_BIG (default 3), and
# the start to the first paint RUNS_PAINT (default 60, in rounds of ten,
# on one core: it takes some 50 ms, and five runs of it move by more than
# the rows' differences).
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
runsPaint=${RUNS_PAINT:-60}
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
tab=$'\t'

for tool in hyperfine /usr/bin/time python3 grep sort iconv taskset nproc; do
    command -v "$tool" >/dev/null || { echo "compare.sh: $tool is needed" >&2; exit 2; }
done
for program in bench/bench_search bench/bench_first_paint bench/bench_open_section zorvik-search; do
    [ -x "$build/$program" ] || { echo "compare.sh: $build/$program is missing" >&2; exit 2; }
done
shapes=${SHAPES:-magazine czech series repeat}

# --- the catalogues ----------------------------------------------------------
mkdir -p "$work"
catalogue() { # folder records shape
    local shapeArgs=(--shape "$3")
    [ "$3" = repeat ] && shapeArgs=(--shape series --repeat)
    [ -f "$work/$1/Data/Sekce.ini" ] ||
        python3 "$here/make_catalogue.py" "$work/$1" "$2" "${shapeArgs[@]}" --sections 10 >/dev/null
}
# A medium with no sections: the search does nothing, so its time is the
# program's start-up.
mkdir -p "$work/empty/Data"
printf '[Casopis]\r\nPocet sekci=0\r\n' >"$work/empty/Data/Sekce.ini"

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

# The same with the lower quartiles after the medians: "program peer
# programQ1 peerQ1", for the start to the first paint. On a shared virtual
# machine a process's start takes up to half as long again on whichever
# core the host is busy on at the time, and the core a start lands on is
# the scheduler's pick: the medians of program and peer then fall into
# either mode (see docs/performance.md). So both run on one core (hyperfine
# under taskset: no program of its own in between), in rounds of ten runs
# each, one hyperfine invocation a round with program and peer, the order
# turned round every round; medians and quartiles are over all the rounds.
pair_quartiles() { # runs program peer
    local core=$(($(nproc) - 1))
    in_turns $((($1 + 9) / 10)) "$2" "$3" taskset -c "$core" hyperfine -N --style none --output=pipe \
        --warmup 3 --runs 10 -i
    times_stats quartiles
}

# The same after the page cache is dropped before every run (root only):
# the first search or opening after a start from disk. Program and peer
# take turns, one run each a round, the order turned round every round.
pair_cold() { # runs program peer -> "program peer"
    in_turns "$1" "$2" "$3" hyperfine -N --style none --output=pipe --runs 1 -i \
        --prepare "sh -c 'sync; echo 3 >/proc/sys/vm/drop_caches'"
    times_stats
}

# Rounds of one hyperfine invocation each (the command after the rounds,
# program and peer), the order turned round every round; every run's time
# goes into $work/turn-times, a line a command and round, the program's
# marked 0 and the peer's 1.
in_turns() { # rounds program peer hyperfine-command...
    local rounds=$1 program=$2 peer=$3 json="$work/hyperfine.json" round first second
    shift 3
    : >"$work/turn-times"
    for ((round = 0; round < rounds; round++)); do
        if ((round % 2 == 0)); then first=$program second=$peer; else first=$peer second=$program; fi
        "$@" --export-json "$json" "$first" "$second" >/dev/null
        python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
order = [0, 1] if sys.argv[2] == "0" else [1, 0]
for k, x in zip(order, r):
    print(k, *x["times"])' "$json" $((round % 2)) >>"$work/turn-times"
    done
}

# The medians of the program's and the peer's times of in_turns, and with
# "quartiles" their lower quartiles after them.
times_stats() { # [quartiles]
    python3 -c '
import statistics, sys
times = [[], []]
for line in open(sys.argv[1]):
    k, *t = line.split()
    times[int(k)] += [float(x) for x in t]
print(*("%.4f" % statistics.median(t) for t in times),
      *(("%.4f" % statistics.quantiles(t, n=4)[0] for t in times) if sys.argv[2:] == ["quartiles"] else ()))' \
        "$work/turn-times" "$@"
}
coldRuns=${RUNS_COLD:-7}
canDrop() { [ -w /proc/sys/vm/drop_caches ]; }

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

# The table of one shape of catalogue.
table() { # shape
    local shape=$1 prefix medium folderName small="" candidates
    if [ "$shape" != magazine ]; then
        prefix=${shape:0:1} medium=cd folderName=CD
        # Three words in a row: about a hundred hits in ten million records.
        candidates=("Drak Les Bitva" "Robot Drak Les" "Bitva Robot Les" "Les Robot Drak")
    else
        prefix=m medium=casopis folderName=Casopis
        candidates=()
        for word in Golf Led Jih Sever Drak; do
            for number in 123 456 789; do candidates+=("$word $number"); done
        done
    fi
    catalogue "${prefix}10" 10000000 "$shape"
    local files10=("$work/${prefix}10/Data/$folderName"/s*.txt)
    local bytes1=- bytes10
    bytes10=$(cat "${files10[@]}" | wc -c)
    rows=()
    if [ "${ONLY:-}" = loose ]; then
        loose_rows
        print_table
        return
    fi
    catalogue "${prefix}1" 1000000 "$shape"
    local files1=("$work/${prefix}1/Data/$folderName"/s*.txt)
    bytes1=$(cat "${files1[@]}" | wc -c)
    if [ "${ONLY:-}" = cold ]; then
        open_section_file
        cold_rows
        print_table
        return
    fi
    local open openFile
    open_section_file

    # A text with about a hundred hits in the large catalogue (the generator
    # writes the same files each time, so this finds the same text).
    local text hits pattern
    for text in "${candidates[@]}"; do
        pattern=$(printf '%s' "$text" | iconv -f UTF-8 -t CP1250)
        hits=$(cat "${files10[@]}" | LC_ALL=C grep -F -c "$pattern" || true)
        if [ "$hits" -ge 60 ] && [ "$hits" -le 300 ]; then small=$text && break; fi
    done

    local entry folder label files fileArgs mine peer workMs peerMs n target myPeak peerPeak
    # Searches without hits and with 1 % hits: the whole process against grep's.
    for entry in "1 Quetzal 1M,_no_hit" "10 Quetzal 10M,_no_hit" "10 Zorvikon 10M,_1_%_hits"; do
        read -r folder text label <<<"$entry"
        label=${label//_/ }
        if [ "$folder" = 1 ]; then files=("${files1[@]}"); else files=("${files10[@]}"); fi
        folder=$prefix$folder
        fileArgs=$(printf '%q ' "${files[@]}")
        read -r mine peer <<<"$(pair "$runs" "$search $(q "$work/$folder") $medium $text" "$grepc $text $fileArgs")"
        row "search $label, whole process" "$(sec "$mine")" "\`grep -F -c\` $(sec "$peer")" "$(ratio "$mine" "$peer")" \
            "$([ "$folder" = "${prefix}10" ] && [ "$text" = Quetzal ] && echo '<= 2.5' || echo '')"
        if [ "$folder" = "${prefix}10" ]; then
            workMs=$(median_of "$runs" "shown and painted" "$search" "$work/$folder" $medium "$text")
            peerMs=$(python3 -c 'import sys; print(float(sys.argv[1]) * 1000)' "$peer")
            row "search $label, Enter to painted table" "$(ms "$workMs")" "\`grep -F -c\` $(sec "$peer")" \
                "$(ratio "$workMs" "$peerMs")" "$([ "$text" = Quetzal ] && echo '<= 1.2' || echo '<= 0.8')"
        fi
        if [ "$folder" = "${prefix}10" ] && [ "$text" = Quetzal ]; then
            read -r mine peer <<<"$(pair "$runs" "$build/zorvik-search --data $(q "$work/$folder/Data") --medium $medium $text" \
                "$grepc $text $fileArgs")"
            row "\`zorvik-search\` 10M, no hit, whole process" "$(sec "$mine")" "\`grep -F -c\` $(sec "$peer")" \
                "$(ratio "$mine" "$peer")" "<= 1.0"
        fi
    done

    loose_rows

    # Start-up alone, and start to first paint against a bare window.
    read -r mine _ <<<"$(pair "$runs" "$search $(q "$work/empty") casopis Quetzal" "true")"
    row "start-up alone (a medium with no sections)" "$(sec "$mine")" "" "" ""
    read -r mine peer mineQ1 peerQ1 <<<"$(pair_quartiles "$runsPaint" \
        "$build/bench/bench_first_paint $(q "$work/${prefix}1")" "$build/bench/bench_first_paint --bare")"
    row "start to first paint (lower quartiles in brackets)" "$(sec "$mine") ($(sec "$mineQ1"))" \
        "a bare window with one label $(sec "$peer") ($(sec "$peerQ1"))" \
        "$(ratio "$mine" "$peer") ($(ratio "$mineQ1" "$peerQ1"))" "<= 1.2"

    # The full listings against sort by the first field.
    local target1="<=_0.55"
    [ "$shape" = repeat ] && target1="<=_0.5"
    for entry in "1 1M $runs $target1" "10 10M $runsBig <=_0.45"; do
        read -r folder label n target <<<"$entry"
        if [ "$folder" = 1 ]; then files=("${files1[@]}"); else files=("${files10[@]}"); fi
        folder=$prefix$folder
        fileArgs=$(printf '%q ' "${files[@]}")
        read -r mine peer <<<"$(pair "$n" "$search $(q "$work/$folder") $medium '*'" "env LC_ALL=C sort -t '$tab' -k1,1 $fileArgs")"
        myPeak=$(peak "$search" "$work/$folder" $medium '*')
        peerPeak=$(peak env LC_ALL=C sort -t "$tab" -k1,1 "${files[@]}")
        target=${target//_/ }
        if [ "$folder" = "${prefix}10" ]; then
            target="$target, peak <= $(python3 -c 'import sys; print(int(1.5 * int(sys.argv[1]) / 2**20 + 60))' "$bytes10") MiB"
        fi
        row "listing \"*\" $label" "$(sec "$mine"), peak $myPeak MiB" "\`sort -t TAB -k1,1\` $(sec "$peer"), $peerPeak MiB" \
            "$(ratio "$mine" "$peer")" "$target"
    done

    # The 10M listing while the second core is busy with a loop of its own.
    files=("${files10[@]}")
    fileArgs=$(printf '%q ' "${files[@]}")
    local busy
    sh -c 'while :; do :; done' &
    busy=$!
    trap 'kill "$busy" 2>/dev/null || true' EXIT
    read -r mine peer <<<"$(pair "$runsBig" "$search $(q "$work/${prefix}10") $medium '*'" \
        "env LC_ALL=C sort -t '$tab' -k1,1 $fileArgs")"
    kill "$busy"
    trap - EXIT
    row "listing \"*\" 10M, the second core busy" "$(sec "$mine")" "\`sort -t TAB -k1,1\` $(sec "$peer")" \
        "$(ratio "$mine" "$peer")" "<= 0.6"

    # Opening a section of 8 million records (the first eight files of the
    # 10M catalogue in one), click to table, against sort of its file.
    local open8="$work/open8-$shape"
    if [ ! -s "$open8/Data/Casopis/velka.txt" ]; then
        mkdir -p "$open8/Data/Casopis"
        cat "${files10[@]:0:8}" >"$open8/Data/Casopis/velka.txt"
    fi
    "$build/bench/bench_open_section" 8000000 1 "$open8" >/dev/null
    read -r mine peer <<<"$(pair "$runsBig" "$build/bench/bench_open_section 8000000 1 $(q "$open8")" \
        "env LC_ALL=C sort -t '$tab' -k1,1 $(q "$open8/Data/Casopis/velka.txt")")"
    row "open an 8M-record section" "$(sec "$mine")" "sort $(sec "$peer")" "$(ratio "$mine" "$peer")" "<= 0.5"

    # Opening a section of a million records against sort of its file.
    read -r mine peer <<<"$(pair "$runs" "$build/bench/bench_open_section 1000000 1 $(q "$open")" \
        "env LC_ALL=C sort -t '$tab' -k1,1 $(q "$openFile")")"
    myPeak=$(peak "$build/bench/bench_open_section" 1000000 1 "$open")
    peerPeak=$(peak env LC_ALL=C sort -t "$tab" -k1,1 "$openFile")
    row "open a 1M-record section" "$(sec "$mine"), peak $myPeak MiB" "sort $(sec "$peer"), $peerPeak MiB" \
        "$(ratio "$mine" "$peer")" "<= 0.6, peak <= $(python3 -c 'import sys; print(int(1.2 * int(sys.argv[1])))' "$peerPeak") MiB"
    cold_rows

    # Memory given back: a 10M listing replaced by a small search, against a
    # fresh process showing that search.
    if [ -n "$small" ]; then
        local after fresh
        after=$(median_of 1 resident "$search" "$work/${prefix}10" $medium '*' "$small")
        fresh=$(median_of 1 resident "$search" "$work/${prefix}10" $medium "$small")
        row "resident after a 10M listing is replaced by a search (\"$small\")" "$after MiB" "a fresh process $fresh MiB" \
            "$(ratio "$after" "$fresh")" "<= 1.3"
    fi

    print_table
}

# The loose search (letter case and diacritics ignored, the check box
# "přibližně"): through the window against the exact search of the same
# text with 1 % hits, and zorvik-search --loose without hits against
# grep -F -i, which folds the ASCII letters only. Uses table()'s variables.
loose_rows() {
    local mine peer fileArgs
    fileArgs=$(printf '%q ' "${files10[@]}")
    mine=$(median_of "$runs" "shown and painted" "$search" --loose "$work/${prefix}10" $medium Zorvikon)
    peer=$(median_of "$runs" "shown and painted" "$search" "$work/${prefix}10" $medium Zorvikon)
    row "loose search 10M, 1 % hits, Enter to painted table" "$(ms "$mine")" "the exact search $(ms "$peer")" \
        "$(ratio "$mine" "$peer")" "<= 1.2"
    read -r mine peer <<<"$(pair "$runs" \
        "$build/zorvik-search --loose --data $(q "$work/${prefix}10/Data") --medium $medium Quetzal" \
        "env LC_ALL=C grep -F -i -c Quetzal $fileArgs")"
    row "\`zorvik-search --loose\` 10M, no hit, whole process" "$(sec "$mine")" "\`grep -F -i -c\` $(sec "$peer")" \
        "$(ratio "$mine" "$peer")" "<= 1.0"
}

# One section of a million records: as bench_open_section writes it for
# the magazine shape, the million records of the 1M catalogue in one file
# for the others. Sets table()'s open and openFile.
open_section_file() {
    open="$work/open-$shape"
    if [ "$shape" != magazine ] && [ ! -s "$open/Data/Casopis/velka.txt" ]; then
        mkdir -p "$open/Data/Casopis"
        cat "${files1[@]}" >"$open/Data/Casopis/velka.txt"
    fi
    "$build/bench/bench_open_section" 1000000 1 "$open" >/dev/null
    openFile="$open/Data/Casopis/velka.txt"
}

# The first search and the first opening after the page cache was dropped.
cold_rows() {
    if ! canDrop; then
        row "cold rows" "skipped: dropping the page cache needs root" "" "" ""
        return
    fi
    local mine peer fileArgs
    fileArgs=$(printf '%q ' "${files10[@]}")
    read -r mine peer <<<"$(pair_cold "$coldRuns" \
        "$build/zorvik-search --data $(q "$work/${prefix}10/Data") --medium $medium Quetzal" \
        "$grepc Quetzal $fileArgs")"
    row "cold: \`zorvik-search\` 10M, no hit, whole process" "$(sec "$mine")" "\`grep -F -c\` $(sec "$peer")" \
        "$(ratio "$mine" "$peer")" "<= 1.0"
    read -r mine peer <<<"$(pair_cold "$coldRuns" "$build/bench/bench_open_section 1000000 1 $(q "$open")" \
        "env LC_ALL=C sort -t '$tab' -k1,1 $(q "$openFile")")"
    row "cold: open a 1M-record section" "$(sec "$mine")" "sort $(sec "$peer")" "$(ratio "$mine" "$peer")" "<= 0.6"
}

# Prints the rows of one shape under their heading; uses table()'s variables.
print_table() {
    if [ "${ONLY:-}" = loose ]; then
        echo "Shape \"$shape\": $bytes10 bytes of records (10M records, 10 section files of the $folderName, 1 % of" \
            "them holding the search word); $runs runs a row, medians; load average before: $loadBefore, after:" \
            "$(cut -d' ' -f1-3 /proc/loadavg)."
    else
        echo "Shape \"$shape\": $bytes1 and $bytes10 bytes of records (1M and 10M records, 10 section files of the" \
        "$folderName, 1 % of them holding the search word); $runs runs a row ($runsBig for the 10M listing, $runsPaint for the first paint), medians;" \
        "load average before: $loadBefore, after: $(cut -d' ' -f1-3 /proc/loadavg)."
    fi
    echo
    echo "| work | program | peer | ratio | target |"
    echo "|---|---|---|---|---|"
    printf '%s\n' "${rows[@]}"
    echo
}

# 10M records of the magazine shape spread over the three media: each
# medium written alone (its own seed), then their indexes joined.
catalogue_media() { # folder records
    [ -f "$work/$1/Data/Sekce.ini" ] && return
    local m seed=1 part=$(($2 / 3))
    for m in Casopis CD DVD; do
        python3 "$here/make_catalogue.py" "$work/$1-$m" "$part" --medium $m --sections 10 --seed $seed >/dev/null
        seed=$((seed + 1))
    done
    mkdir -p "$work/$1/Data"
    for m in Casopis CD DVD; do
        cat "$work/$1-$m/Data/Sekce.ini"
        mv "$work/$1-$m/Data/$m" "$work/$1/Data/$m"
        rm -rf "$work/$1-$m"
    done >"$work/$1/Data/Sekce.ini"
}

# Every medium at once (the check box "všechna média", --medium all) against
# the three single searches one after the other and against grep over every
# record file; the way forward after a miss (the closest titles, since the
# loose search of every medium finds nothing) against that loose search.
mediaRecords=${MEDIA_RECORDS:-10000000}
mediaFolder=media$mediaRecords
media_rows() {
    catalogue_media "$mediaFolder" "$mediaRecords"
    local data="$work/$mediaFolder/Data" files fileArgs mine peer singles offerMs looseMs
    files=("$data"/Casopis/s*.txt "$data"/CD/s*.txt "$data"/DVD/s*.txt)
    fileArgs=$(printf '%q ' "${files[@]}")
    local zs="$build/zorvik-search --data $(q "$data")"
    singles="sh -c '$zs --medium casopis Quetzal; $zs --medium cd Quetzal; $zs --medium dvd Quetzal; true'"
    read -r mine peer <<<"$(pair "$runs" "$zs --medium all Quetzal" "$singles")"
    row "\`zorvik-search --medium all\` over three media, no hit, whole process" "$(sec "$mine")" \
        "the three single media in turn $(sec "$peer")" "$(ratio "$mine" "$peer")" "<= 1.1"
    read -r mine peer <<<"$(pair "$runs" "$zs --medium all Quetzal" "$grepc Quetzal $fileArgs")"
    row "\`zorvik-search --medium all\` over three media, no hit, whole process" "$(sec "$mine")" \
        "\`grep -F -c\` over every record file $(sec "$peer")" "$(ratio "$mine" "$peer")" "<= 1.0"
    mine=$(median_of "$runs" "shown and painted" "$search" "$work/$mediaFolder" all Quetzal)
    peer=0
    for m in casopis cd dvd; do
        peer=$((peer + $(median_of "$runs" "shown and painted" "$search" "$work/$mediaFolder" $m Quetzal)))
    done
    row "every medium, no hit, Enter to \"Nenalezeno!\"" "$(ms "$mine")" \
        "the three single media, summed $(ms "$peer")" "$(ratio "$mine" "$peer")" "<= 1.1"
    offerMs=$(median_of "$runs" "offer" "$search" --offer --loose "$work/$mediaFolder" all Quetzal)
    looseMs=$(median_of "$runs" "shown and painted" "$search" --loose "$work/$mediaFolder" all Quetzal)
    row "closest titles after a miss, over three media, \"Nenalezeno!\" to the links" "$(ms "$offerMs")" \
        "the loose search of every medium $(ms "$looseMs")" "$(ratio "$offerMs" "$looseMs")" "<= 4, <= 1 s"
}

if [ "${ONLY:-}" = media ]; then
    loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
    rows=()
    media_rows
    echo "Every medium at once: $(cat "$work/$mediaFolder"/Data/{Casopis,CD,DVD}/s*.txt | wc -c) bytes of records" \
        "($mediaRecords records of the magazine shape, 10 section files a medium); $runs runs a row, medians; load" \
        "average before: $loadBefore, after: $(cut -d' ' -f1-3 /proc/loadavg)."
    echo
    echo "| work | program | peer | ratio | target |"
    echo "|---|---|---|---|---|"
    printf '%s\n' "${rows[@]}"
    exit 0
fi

for shape in $shapes; do
    loadBefore=$(cut -d' ' -f1-3 /proc/loadavg)
    table "$shape"
done
