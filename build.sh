#!/usr/bin/env bash
# Sets up, builds and runs Tandrel on a Debian machine.
#
#   ./build.sh run      install what is missing, build (Release), run showcase: in a window when the
#                       host has a display, else headless with its demo script in a run folder
#   ./build.sh fpsbench install what is missing, build, run fpsbench (arguments passed on)
#   ./build.sh test     install what is missing, build, run every test
#   ./build.sh bench    install what is missing, build, run the benchmarks
#   ./build.sh build    install what is missing, build
#
# Packages come from Debian through apt-get (through sudo when not root). The build goes to build/.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux
          libsdl2-dev libpng-dev libx11-dev liballegro4-dev xvfb xdotool xautomation imagemagick python3 python3-pil)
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

host_has_display() {
    [ "${TANDREL_DISPLAY:-auto}" != headless ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }
}

# The programs read and write their files (configuration, log, rr.bmp) in the current directory and
# find the font beside themselves.
run_showcase() {
    local bin
    bin="$(pwd)/$BUILD_DIR/bin"
    if host_has_display; then
        cd "$bin"
        exec ./showcase "$@"
    fi
    local run_dir
    run_dir="$(pwd)/$BUILD_DIR/run/showcase-$(date +%Y%m%d-%H%M%S)"
    mkdir -p "$run_dir"
    cd "$run_dir"
    echo "No display: showcase runs headless with its demo script (programs/showcase/demo.txt)."
    local status=0
    TANDREL_DISPLAY=headless TANDREL_SCRIPT="$OLDPWD/programs/showcase/demo.txt" "$bin/showcase" "$@" || status=$?
    echo
    echo "showcase ended with exit code $status; its files are in $run_dir:"
    ls -l "$run_dir"
    return $status
}

run_fpsbench() {
    cd "$BUILD_DIR/bin"
    exec ./fpsbench "$@"
}

case "${1:-run}" in
    build) install_missing_packages; build ;;
    run)   install_missing_packages; build; shift || true; run_showcase "$@" ;;
    fpsbench) install_missing_packages; build; shift; run_fpsbench "$@" ;;
    test)  install_missing_packages; build
           ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" ;;
    bench) install_missing_packages; build
           for b in "$BUILD_DIR"/bench/bench_*; do "$b"; done ;;
    *) echo "usage: $0 run|fpsbench|test|bench|build" >&2; exit 2 ;;
esac
