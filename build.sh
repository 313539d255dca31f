#!/usr/bin/env bash
# Sets up, builds and runs Tandrel on a Debian machine.
#
#   ./build.sh run      install what is missing, build (Release), run the main program
#   ./build.sh test     install what is missing, build, run every test
#   ./build.sh bench    install what is missing, build, run the benchmarks
#   ./build.sh build    install what is missing, build
#
# Packages come from Debian through apt-get (through sudo when not root). The build goes to build/.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux
          libsdl2-dev xvfb xdotool xautomation imagemagick python3 python3-pil)
BUILD_DIR=${TANDREL_BUILD_DIR:-build}

install_missing_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$BUILD_DIR" -j"$(nproc)"
}

run_main_program() {
    # The programs read and write their files (fonts, configuration, log) in the current directory.
    cd "$BUILD_DIR/bin"
    exec ./fpsbench "$@"
}

case "${1:-run}" in
    build) install_missing_packages; build ;;
    run)   install_missing_packages; build; shift || true; run_main_program "$@" ;;
    test)  install_missing_packages; build
           ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" ;;
    bench) install_missing_packages; build
           for b in "$BUILD_DIR"/bench/bench_*; do "$b"; done ;;
    *) echo "usage: $0 run|test|bench|build" >&2; exit 2 ;;
esac
