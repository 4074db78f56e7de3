#!/bin/sh
# The window's longest stall when a file is left out MS into its decoding, and for close and
# exit the time from the close to the process's end, in each program, RUNS times for each file:
#   bench/start/leaveOut.sh BUILD RUNS ACTION MS FILE...
# BUILD is a build folder (RelWithDebInfo), ACTION as bench_leaveout takes it; each FILE is
# decoded from a program folder of its own, made for the run.
set -eu
build=$1 runs=$2 action=$3 ms=$4
shift 4
for file in "$@"; do
    dir=$(mktemp -d)
    mkdir "$dir/Animations"
    ln -s "$(realpath "$file")" "$dir/Animations/"
    for edition in 48 96 48c; do
        i=0
        while [ "$i" -lt "$runs" ]; do
            i=$((i + 1))
            out=$(QT_QPA_PLATFORM=offscreen "$build/bench/start/bench_leaveout" "$edition" "$dir" "$(basename "$file")" \
                "$action" "$ms")
            ended=$(date +%s%N)
            stall=$(echo "$out" | sed -n 's/^longest_stall_ms=//p')
            closed=$(echo "$out" | sed -n 's/^closed_at_ns=//p')
            line="$edition $(basename "$file") $action stall_ms=$stall"
            [ -n "$closed" ] && line="$line end_after_close_ms=$(((ended - closed) / 1000000))"
            echo "$line"
        done
    done
    rm -r "$dir"
done
