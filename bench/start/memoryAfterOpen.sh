#!/bin/sh
# The resident memory a program holds once the open of a video project has ended and the window
# is idle, beside the same program's empty start and the frames the cache keeps:
#   bench/start/memoryAfterOpen.sh BUILD [WORK [ROUNDS]]
# BUILD: a build tree with bench_makeproject, bench_start48 and bench_start96 (a release-like one,
# for figures that mean anything), or a folder holding those programs, as copies kept to compare. WORK (default /tmp/glimora-memory) keeps the projects between
# runs: a phone's clip of 3 minutes for the 48 program, three full-HD clips of 30 seconds for the
# 96 program. Each line gives the median of ROUNDS (default 3) runs, in kB: rss_kb, its anonymous
# and file parts, the cache's frames, what remains over the empty start and the frames, and the
# time from main to the open's end.
set -eu
build=$1
work=${2:-/tmp/glimora-memory}
rounds=${3:-3}
starts=$build/bench/start
[ -d "$starts" ] || starts=$build
export QT_QPA_PLATFORM=offscreen GLIMORA_BENCH_REPORT=1

mkdir -p "$work"
[ -f "$work/phone/clip.plst" ] || "$starts/bench_makeproject" "$work/phone" --phone 180 2>/dev/null
[ -f "$work/fullhd/clip.plst" ] || "$starts/bench_makeproject" "$work/fullhd" --fullhd 30 3 2>/dev/null

# field NAME FILE: the value of NAME=… in FILE.
field() { sed -n "s/.*\<$1=\([0-9.]*\).*/\1/p" "$2" | head -n 1; }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# run PROGRAM LABEL [--folder DIR]: ROUNDS runs idling 2 s after the start, then a line.
run() {
    program=$1
    label=$2
    shift 2
    out=$work/run.txt
    : >"$work/rss" && : >"$work/anon" && : >"$work/file" && : >"$work/tick"
    for _ in $(seq "$rounds"); do
        "$starts/$program" "$@" --idle 2 >"$out" 2>&1
        field rss_kb "$out" >>"$work/rss"
        field rss_anon_kb "$out" >>"$work/anon"
        field rss_file_kb "$out" >>"$work/file"
        field first_tick_ms "$out" >>"$work/tick"
    done
    cache=$(($(field cache_bytes "$out") / 1024))
    rss=$(median <"$work/rss")
    printf '%-14s %-10s rss_kb=%-7s anon_kb=%-7s file_kb=%-7s cache_kb=%-7s' "$program" "$label" "$rss" \
        "$(median <"$work/anon")" "$(median <"$work/file")" "$cache"
    if [ "$label" = empty ]; then
        empty=$rss
        echo
    else
        echo " over_kb=$((rss - empty - cache)) open_ms=$(median <"$work/tick")"
    fi
}

run bench_start48 empty
run bench_start48 phone --folder "$work/phone"
run bench_start96 empty
run bench_start96 fullhd --folder "$work/fullhd"
