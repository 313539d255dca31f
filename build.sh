#!/usr/bin/env bash
# Sets up, builds and runs Tandrel on a Debian machine.
#
#   ./build.sh run      install what is missing, build (Release), run showcase in a fresh run folder
#                       (printed): in a window when the host has one, else headless with its demo script
#   ./build.sh fpsbench install what is missing, build, run fpsbench (arguments passed on)
#   ./build.sh test     install what is missing, build, run every test; then the unit tests and the
#                       headless end-to-end tests again in an AddressSanitizer + UndefinedBehavior-
#                       Sanitizer build, and every fuzz target for a short time on its corpus
#                       (TANDREL_CI_FUZZ_SECONDS each, default 10)
#   ./build.sh fuzz [SECONDS]  build the fuzz targets (clang, libFuzzer) and run each for SECONDS
#                       (default 60); prints executions and findings per target
#   ./build.sh bench    install what is missing, build, run every benchmark in five processes and
#                       print the median and range of each time ratio
#   ./build.sh build    install what is missing, build
#   ./build.sh package  the manual, then tandrel_VERSION_amd64.deb (CPack) in build-package/, and
#                       lintian's report on it (an error fails the command)
#   ./build.sh docs     the reference manual (doxygen) into build-docs/html/; fails on any warning,
#                       an undocumented public name among them
#   ./build.sh web      install what is missing, build every program and example for the web into
#                       build-web/ (one page each, and index.html)
#   ./build.sh web-serve  serve build-web/ on 127.0.0.1 (port TANDREL_WEB_PORT, default 8000)
#   ./build.sh web-bench [RUNS]  build both, then the web build's figures against the native ones
#                       (bench/web: fpsbench's frame rate, an idle page's CPU, the compressed size)
#
# TANDREL_JOBS sets how many jobs the builds, CTest and the fuzz runs use at once (default: all cores).
# Packages come from Debian through apt-get (through sudo when not root). The build goes to build/,
# the sanitizer build to build-sanitize/, the fuzz targets to build-fuzz/ (findings in
# build-fuzz/findings/TARGET/, the corpus the runs grew in build-fuzz/corpus/TARGET/).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux
          libsdl2-dev libpng-dev libx11-dev liballegro4-dev xvfb xdotool xautomation imagemagick python3 python3-pil clang libclang-rt-dev
          hershey-fonts-data doxygen lintian dpkg-dev
          openbox x11-utils)
# The web build: Debian's emscripten, and chromium for its tests; puppeteer-core from npm, pinned, into
# the web build's own folder (never globally).
WEB_PACKAGES=(emscripten chromium bzip2)
PUPPETEER_VERSION=24.9.0
WEB_DIR=${TANDREL_WEB_DIR:-build-web}
BUILD_DIR=${TANDREL_BUILD_DIR:-build}
# How many jobs the builds, CTest and the fuzz runs use at once: all cores unless told (shared machines).
JOBS=${TANDREL_JOBS:-$(nproc)}
case "$JOBS" in
    ""|*[!0-9]*|0*) echo "TANDREL_JOBS must be a whole number of 1 or more, not '$JOBS'" >&2; exit 2 ;;
esac
SANITIZE_DIR=${BUILD_DIR}-sanitize
FUZZ_DIR=${BUILD_DIR}-fuzz
SANITIZERS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
# What the sanitizer build leaves to the Release suite: the installed package's example and the Debian
# package's (built without the sanitizer against its libraries), and the window tests, which hold the
# programs to frame rates and timings, and whose graphics driver, unloaded before the end, leaves a
# leak report that names no library to suppress it by.
# The web pages' test runs the web build, which no sanitizer reaches.
NOT_SANITIZED='^(install_example|package_example|e2e_window|e2e_showcase_window|e2e_window_endings|e2e_window_record|e2e_web)$'

install_missing_packages() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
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
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DTANDREL_WEB_BUILD="$(pwd)/$WEB_DIR" >/dev/null
    cmake --build "$BUILD_DIR" -j"$JOBS"
}

# Leaks are reported, except those inside system libraries named in the suppression file; any
# finding fails the test.
sanitizer_environment() {
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
    export LSAN_OPTIONS=suppressions=$(pwd)/.ci/lsan-suppressions.txt:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}

sanitized_unit_tests() {
    sanitizer_environment
    cmake -S . -B "$SANITIZE_DIR" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g $SANITIZERS" \
          -DCMAKE_EXE_LINKER_FLAGS="$SANITIZERS" -DTANDREL_WITH_BENCH=OFF >/dev/null
    cmake --build "$SANITIZE_DIR" -j"$JOBS"
    ctest --test-dir "$SANITIZE_DIR" --output-on-failure -j"$JOBS" -E "$NOT_SANITIZED"
}

build_fuzz_targets() {
    cmake -S fuzz -B "$FUZZ_DIR" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$FUZZ_DIR" -j"$JOBS"
}

# Runs every fuzz target for $1 seconds, as many at once as there are cores, each from its seed corpus
# (fuzz/corpus/TARGET) and the corpus earlier runs grew; a crash or a broken property is a finding,
# kept in $FUZZ_DIR/findings/TARGET/. Fails when any target has a finding.
run_fuzz_targets() {
    local seconds=$1 root targets=() t
    root=$(pwd)
    for t in fuzz/corpus/*/; do targets+=("$(basename "$t")"); done
    rm -rf "$FUZZ_DIR/logs"
    mkdir -p "$FUZZ_DIR/logs"
    for t in "${targets[@]}"; do
        mkdir -p "$FUZZ_DIR/corpus/$t" "$FUZZ_DIR/findings/$t"
        while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
        "$FUZZ_DIR/bin/fuzz_$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$root/$FUZZ_DIR/findings/$t/" "$root/$FUZZ_DIR/corpus/$t" "$root/fuzz/corpus/$t" \
            > "$FUZZ_DIR/logs/$t.log" 2>&1 &
    done
    wait || true
    local failed=0 runs found
    printf '%-10s %14s %9s\n' target executions findings
    for t in "${targets[@]}"; do
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$FUZZ_DIR/logs/$t.log" | tail -1)
        found=$(find "$FUZZ_DIR/findings/$t" -type f | wc -l)
        printf '%-10s %14s %9s\n' "$t" "${runs:-?}" "$found"
        if [ "$found" -gt 0 ] || [ -z "$runs" ]; then
            failed=1
            echo "  see $FUZZ_DIR/logs/$t.log and $FUZZ_DIR/findings/$t/" >&2
        fi
    done
    return $failed
}

# libpng and zlib for WebAssembly, built with emcc from Debian's own source packages (emscripten's
# ports would need a download). The sources come through a private apt state in $(pwd)/$WEB_DIR/deps, so
# nothing of the system's apt changes. deps/ is then a prefix of its own: lib/, include/, and each
# library's licence in share/doc/LIBRARY/, which the web install copies into the package.
build_web_libraries() {
    local d=$(pwd)/$WEB_DIR/deps
    [ -f "$d/lib/libpng.a" ] && [ -f "$d/lib/libz.a" ] && copy_web_library_licences "$d" && return 0
    rm -rf "$d/src" "$d/apt"
    mkdir -p "$d/apt/lists/partial" "$d/apt/cache/archives/partial" "$d/src" "$d/lib" "$d/include"
    local suites
    suites=$(sed -n 's/^Suites: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
    printf 'deb-src http://deb.debian.org/debian %s main\n' ${suites:-bookworm} | grep -v security > "$d/apt/sources.list"
    local apt=(-o Dir::State="$d/apt" -o Dir::State::Lists="$d/apt/lists" -o Dir::Cache="$d/apt/cache"
               -o Dir::Etc::SourceList="$d/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
               -o Debug::NoLocking=1 -o APT::Sandbox::User="$(id -un)")
    apt-get "${apt[@]}" update -qq
    (cd "$d/src" && apt-get "${apt[@]}" source --download-only -qq libpng1.6 zlib)
    (cd "$d/src" && tar xf zlib_*.orig.tar.* && tar xf libpng1.6_*.orig.tar.*)
    local z p f
    z=$(ls -d "$d"/src/zlib-*/ | head -1)
    p=$(ls -d "$d"/src/libpng-*/ | head -1)
    for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
        emcc -O2 -mbulk-memory -DHAVE_UNISTD_H -c "$z/$f.c" -o "$d/src/z_$f.o"
    done
    emar rcs "$d/lib/libz.a" "$d"/src/z_*.o
    cp "$z/zlib.h" "$z/zconf.h" "$d/include/"
    cp "$p/scripts/pnglibconf.h.prebuilt" "$p/pnglibconf.h"
    for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
        emcc -O2 -mbulk-memory -DPNG_ARM_NEON_OPT=0 -I"$d/include" -c "$p/$f.c" -o "$d/src/png_$f.o"
    done
    emar rcs "$d/lib/libpng.a" "$d"/src/png_*.o
    cp "$p/png.h" "$p/pngconf.h" "$p/pnglibconf.h" "$d/include/"
    copy_web_library_licences "$d"
}

# Each library's licence from its source in deps/src into deps/share/doc/LIBRARY/; fails when a source
# is not there.
copy_web_library_licences() {
    local d=$1 library source
    for library in libpng zlib; do
        source=$(ls -d "$d/src/$library"-*/ 2>/dev/null | head -1)
        [ -n "$source" ] && [ -f "$source/LICENSE" ] || return 1
        mkdir -p "$d/share/doc/$library"
        cp "$source/LICENSE" "$d/share/doc/$library/"
    done
}

# emcmake needs node's acorn for every optimised link.
export_web_environment() { export NODE_PATH=/usr/share/nodejs; }

# The converters that make the font files at build time run natively: a native build of them.
build_native_tools() {
    cmake -S . -B "$WEB_DIR/native" -DCMAKE_BUILD_TYPE=Release -DTANDREL_WITH_TESTS=OFF \
          -DTANDREL_WITH_BENCH=OFF -DTANDREL_WITH_SDL=OFF >/dev/null
    cmake --build "$WEB_DIR/native" -j"$JOBS" --target tandrel_fonts tandrel_stroked_fonts
}

# Copies the page PROGRAM.page describes (its files, one a line) from folder $1 into $WEB_DIR.
collect_page() {
    local from=$1 manifest=$2 f
    while IFS= read -r f; do
        [ -n "$f" ] && cp "$from/$f" "$WEB_DIR/"
    done < "$manifest"
    basename "$manifest" .page
}

write_web_index() {
    {
        echo '<!DOCTYPE html>'
        echo '<html lang="en"><head><meta charset="utf-8"><link rel="icon" href="data:,"><title>Tandrel in the browser</title></head>'
        echo '<body style="font: 16px sans-serif; background: #202020; color: #e0e0e0"><h1>Tandrel in the browser</h1><ul>'
        for name in "$@"; do echo "<li><a style=\"color: #9cf\" href=\"$name.html\">$name</a></li>"; done
        echo '</ul></body></html>'
    } > "$WEB_DIR/index.html"
}

# The framework and its programs for the web (build-web/cmake), installed (build-web/install) as a
# user's web build would use it; then every example of examples/ built against that install; every
# page collected into build-web/ with an index.
build_web() {
    export_web_environment
    build_web_libraries
    build_native_tools
    local deps=$(pwd)/$WEB_DIR/deps
    emcmake cmake -S . -B "$WEB_DIR/cmake" -DCMAKE_BUILD_TYPE=Release -DTANDREL_WITH_TESTS=OFF \
          -DTANDREL_WITH_BENCH=OFF -DTANDREL_WITH_SDL=OFF -DTANDREL_NATIVE_TOOLS="$(pwd)/$WEB_DIR/native/tools" \
          -DPNG_LIBRARY="$deps/lib/libpng.a" -DPNG_PNG_INCLUDE_DIR="$deps/include" \
          -DZLIB_LIBRARY="$deps/lib/libz.a" -DZLIB_INCLUDE_DIR="$deps/include" \
          -DTANDREL_WEB_LIBRARY_DOCS="$deps/share/doc" >/dev/null
    cmake --build "$WEB_DIR/cmake" -j"$JOBS"
    rm -rf "$WEB_DIR/install"
    cmake --install "$WEB_DIR/cmake" --prefix "$(pwd)/$WEB_DIR/install" >/dev/null
    local pages=() manifest example name
    for manifest in "$WEB_DIR"/cmake/bin/*.page; do pages+=("$(collect_page "$WEB_DIR/cmake/bin" "$manifest")"); done
    for example in examples/*/; do
        name=$(basename "$example")
        [ -f "$example/CMakeLists.txt" ] || continue
        emcmake cmake -S "$example" -B "$WEB_DIR/examples/$name" -DCMAKE_BUILD_TYPE=Release \
              -DCMAKE_PREFIX_PATH="$(pwd)/$WEB_DIR/install" -DCMAKE_FIND_ROOT_PATH="$(pwd)/$WEB_DIR/install" \
              -DTANDREL_WEB_PAGE_EVERY_PROGRAM=ON >/dev/null
        cmake --build "$WEB_DIR/examples/$name" -j"$JOBS"
        for manifest in "$WEB_DIR/examples/$name"/*.page; do
            [ -f "$manifest" ] && pages+=("$(collect_page "$WEB_DIR/examples/$name" "$manifest")")
        done
    done
    write_web_index "${pages[@]}"
    install_puppeteer
    echo
    echo "The pages are in $WEB_DIR/: ${pages[*]}. Serve them with ./build.sh web-serve and open"
    echo "http://127.0.0.1:${TANDREL_WEB_PORT:-8000}/ (pages opened from file:// need a browser that allows file access)."
}

# Puppeteer for the web tests, pinned, into the web build's folder.
install_puppeteer() {
    local dir=$WEB_DIR/node
    if [ ! -f "$dir/node_modules/puppeteer-core/package.json" ] ||
       ! grep -q "\"version\": \"$PUPPETEER_VERSION\"" "$dir/node_modules/puppeteer-core/package.json"; then
        mkdir -p "$dir"
        npm install --no-audit --no-fund --silent --prefix "$dir" "puppeteer-core@$PUPPETEER_VERSION"
    fi
}

serve_web() {
    local port=${TANDREL_WEB_PORT:-8000}
    case "$port" in
        ""|*[!0-9]*|0*) echo "TANDREL_WEB_PORT must be a port number, not '$port'" >&2; exit 2 ;;
    esac
    [ "$port" -le 65535 ] || { echo "TANDREL_WEB_PORT must be a port number, not '$port'" >&2; exit 2; }
    [ -f "$WEB_DIR/index.html" ] || { echo "No $WEB_DIR/index.html: run ./build.sh web first" >&2; exit 1; }
    echo "Serving $WEB_DIR/ at http://127.0.0.1:$port/ (Ctrl+C ends)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$WEB_DIR" "$port"
}

host_has_display() {
    [ "${TANDREL_DISPLAY:-auto}" != headless ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }
}

# The programs read and write their files (configuration, log, rr.bmp) in the current directory and
# find the font beside themselves. Every run gets a fresh folder build/run/showcase-DATE-TIME/. With a
# display showcase opens its window there; when no window can open (a stale $DISPLAY) it says why and
# runs headless with its demo script instead, as it does without a display.
run_showcase() {
    local bin run_dir demo status=0
    bin="$(pwd)/$BUILD_DIR/bin"
    demo="$(pwd)/programs/showcase/demo.txt"
    run_dir="$(pwd)/$BUILD_DIR/run/showcase-$(date +%Y%m%d-%H%M%S)"
    mkdir -p "$run_dir"
    echo "showcase runs in $run_dir"
    if host_has_display; then
        (cd "$run_dir" && TANDREL_DISPLAY=window "$bin/showcase" "$@" 2> >(tee showcase.err >&2)) || status=$?
        if [ "$status" -ne 255 ] || ! grep -q 'no window can open' "$run_dir/showcase.err" 2>/dev/null; then
            rm -f "$run_dir/showcase.err"
            echo "showcase ended with exit code $status; its files are in $run_dir"
            return $status
        fi
        rm -f "$run_dir/showcase.err"
        status=0
    fi
    echo "No display: showcase runs headless with its demo script (programs/showcase/demo.txt)."
    (cd "$run_dir" && TANDREL_DISPLAY=headless TANDREL_SCRIPT="$demo" "$bin/showcase" "$@") || status=$?
    echo
    echo "showcase ended with exit code $status; its files are in $run_dir:"
    ls -l "$run_dir"
    return $status
}

# The project's version: the one number in the top CMakeLists.txt's project().
project_version() {
    sed -n 's/^project(Tandrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt
}

build_docs() {
    rm -rf build-docs
    mkdir -p build-docs
    TANDREL_VERSION=$(project_version) TANDREL_DOCS_DIR=build-docs doxygen docs/Doxyfile
    echo "The manual: build-docs/html/index.html"
}

# The Debian package: a Release build for /usr without tests or benchmarks, the manual in it.
build_package() {
    local dir=${BUILD_DIR}-package deb
    build_docs
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTANDREL_WITH_TESTS=OFF \
          -DTANDREL_WITH_BENCH=OFF -DTANDREL_MANUAL_DIR="$(pwd)/build-docs/html" >/dev/null
    cmake --build "$dir" -j"$JOBS"
    (cd "$dir" && cpack -G DEB >/dev/null)
    deb="$dir/tandrel_$(project_version)_amd64.deb"
    echo "lintian $deb:"
    lintian --fail-on error "$deb"
    echo "The package: $deb"
}

run_fpsbench() {
    cd "$BUILD_DIR/bin"
    exec ./fpsbench "$@"
}

case "${1:-run}" in
    build) install_missing_packages; build ;;
    web)   install_missing_packages "${WEB_PACKAGES[@]}"; build_web ;;
    web-serve) serve_web ;;
    web-bench) install_missing_packages "${WEB_PACKAGES[@]}"; build; build_web
               bench/web/run.sh "$BUILD_DIR/bin" "$WEB_DIR" "${2:-5}" ;;
    run)   install_missing_packages; build; shift || true; run_showcase "$@" ;;
    fpsbench) install_missing_packages; build; shift; run_fpsbench "$@" ;;
    test)  install_missing_packages "${WEB_PACKAGES[@]}"; build; build_web
           TANDREL_WEB_TESTS=required ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$JOBS"
           sanitized_unit_tests
           build_fuzz_targets
           run_fuzz_targets "${TANDREL_CI_FUZZ_SECONDS:-10}" ;;
    fuzz)  install_missing_packages; build_fuzz_targets; run_fuzz_targets "${2:-60}" ;;
    docs)  install_missing_packages; build_docs ;;
    package) install_missing_packages; build_package ;;
    bench) install_missing_packages; build
           # Five processes a program, taking turns; the table of medians and ranges is printed
           # (tools/bench_figures.py without --check writes it into docs/TESTING.md).
           python3 tools/bench_figures.py "$BUILD_DIR" --check ;;
    *) echo "usage: $0 run|fpsbench|test|fuzz [SECONDS]|bench|build|docs|package|web|web-serve|web-bench [RUNS]" >&2; exit 2 ;;
esac
