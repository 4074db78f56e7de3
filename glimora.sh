#!/usr/bin/env bash
# Set-up and build entry point.
#   ./glimora.sh test   install what is missing, build with sanitizers, run every test and the
#                       formatting check
#   ./glimora.sh run [EDITION]
#                       install what is missing, build and start an editor: 48 (the red/green
#                       48 x 48, by default), 96 (the green 96 x 96) or 48c (the full-colour 48 x 48)
#   ./glimora.sh fuzz [TARGET] [SECONDS]
#                       install what is missing, build the fuzz targets and run TARGET (all
#                       by default) for SECONDS each (60 by default); findings go to
#                       build/fuzz/findings/TARGET/
set -euo pipefail
cd "$(dirname "$0")"

# clang builds the tests (it compiles this tree in less than half g++'s time) and the fuzz targets;
# libFuzzer and the sanitizers' runtimes come with clang's runtime libraries, not the compiler.
PACKAGES=(cmake g++ clang libclang-rt-dev clang-format ninja-build pkg-config qt6-base-dev qt6-base-dev-tools
          libjpeg62-turbo-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libgif-dev
          fonts-liberation fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev qt6-translations-l10n)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build_jobs() { nproc 2>/dev/null || echo 2; }

FUZZ_TARGETS=(gif animation video project recent menulag ack portsettings pool)

# fuzz_run SECONDS TARGET...: builds the targets, writes the seed corpora with the project's
# own writers, and runs each target on its corpus (kept between runs in build/fuzz/corpus).
fuzz_run() {
    local seconds=$1
    shift
    CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DGLIMORA_SANITIZE=ON -DGLIMORA_FUZZ=ON -DGLIMORA_TESTS=OFF
    local programs=(fuzz_seeds)
    for t in "$@"; do programs+=("fuzz_$t"); done
    cmake --build build/fuzz -j "$(build_jobs)" --target "${programs[@]}"
    rm -rf build/fuzz/seeds
    QT_QPA_PLATFORM=offscreen build/fuzz/fuzz/fuzz_seeds build/fuzz/seeds
    local failed=()
    # The targets that read files write each input to a temporary folder: in memory when possible.
    if [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
    export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    for t in "$@"; do
        mkdir -p "build/fuzz/corpus/$t" "build/fuzz/findings/$t"
        echo "== fuzz $t for ${seconds} s"
        if ! QT_QPA_PLATFORM=offscreen "build/fuzz/fuzz/fuzz_$t" "build/fuzz/corpus/$t" "build/fuzz/seeds/$t" \
            -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="build/fuzz/findings/$t/"; then
            failed+=("$t")
        fi
    done
    if [ ${#failed[@]} -gt 0 ]; then
        echo "Fuzz findings in: ${failed[*]} (see build/fuzz/findings/)" >&2
        return 1
    fi
}

case "${1:-}" in
test)
    # Every test, the replay of every kept fuzz input among them, and the formatting check; the
    # fuzz targets themselves run with `fuzz`.
    install_missing
    CC=clang CXX=clang++ cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLIMORA_SANITIZE=ON
    cmake --build build/test -j "$(build_jobs)"
    (cd build/test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(build_jobs)" --timeout 300)
    ;;
fuzz)
    install_missing
    target=${2:-all}
    seconds=${3:-60}
    if [ "$target" = all ]; then
        fuzz_run "$seconds" "${FUZZ_TARGETS[@]}"
    elif [[ " ${FUZZ_TARGETS[*]} " == *" $target "* ]]; then
        fuzz_run "$seconds" "$target"
    else
        echo "unknown fuzz target $target; one of: all ${FUZZ_TARGETS[*]}" >&2
        exit 2
    fi
    ;;
run)
    edition=${2:-48}
    case "$edition" in
    48 | 96 | 48c) ;;
    *)
        echo "unknown edition $edition; one of: 48 96 48c" >&2
        exit 2
        ;;
    esac
    install_missing
    cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMORA_TESTS=OFF
    cmake --build build/run -j "$(build_jobs)" --target "glimora2008-$edition"
    exec "build/run/src/editions/glimora2008-$edition"
    ;;
*)
    echo "usage: $0 test | run [48|96|48c] | fuzz [TARGET] [SECONDS]" >&2
    exit 2
    ;;
esac
