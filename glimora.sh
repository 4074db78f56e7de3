#!/usr/bin/env bash
# Set-up and build entry point.
#   ./glimora.sh test   install what is missing, build with sanitizers, run every test
#   ./glimora.sh run    install what is missing, build and start the 48 x 48 editor
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake g++ ninja-build pkg-config qt6-base-dev qt6-base-dev-tools libjpeg62-turbo-dev
          libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libgif-dev
          fonts-liberation fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev)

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

case "${1:-}" in
test)
    install_missing
    cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLIMORA_SANITIZE=ON
    cmake --build build/test -j "$(build_jobs)"
    cd build/test
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(build_jobs)" --timeout 300
    ;;
run)
    install_missing
    cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLIMORA_TESTS=OFF
    cmake --build build/run -j "$(build_jobs)" --target glimora2008-48
    exec build/run/src/editions/glimora2008-48
    ;;
*)
    echo "usage: $0 test|run" >&2
    exit 2
    ;;
esac
