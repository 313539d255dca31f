#!/usr/bin/env bash
# The web pages in headless Chromium (run.js), with examples/hello built for the web against a fresh
# `cmake --install` of the web build, as a user's own program would be: moved after the install, and
# with the web build's own libpng and zlib out of reach.
#
#   run.sh NATIVE_BIN_DIR SOURCE_DIR WEB_DIR [CASE...]
#
# WEB_DIR is what ./build.sh web made (its pages, its emcmake build in WEB_DIR/cmake, puppeteer-core in
# WEB_DIR/node). Without it the test is skipped (exit 77), unless TANDREL_WEB_TESTS=required (as
# ./build.sh test sets), when it fails. Chromium is TANDREL_CHROMIUM, else chromium on PATH.
set -euo pipefail
native_bin=$1
source_dir=$2
web_dir=$3
shift 3

if [ ! -f "$web_dir/showcase.html" ] || [ ! -d "$web_dir/node/node_modules/puppeteer-core" ]; then
    echo "no web build in $web_dir (./build.sh web makes it)"
    [ "${TANDREL_WEB_TESTS:-}" = required ] && exit 1
    exit 77
fi
chromium=${TANDREL_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
[ -n "$chromium" ] || { echo "no chromium on PATH (or TANDREL_CHROMIUM)"; exit 1; }

# The install must stand on its own: it is moved away from where it was installed, and while hello
# is built against it, the wasm libpng and zlib the web build was made with (WEB_DIR/deps) are hidden.
# A run killed while they were hidden left them as deps.hidden: they come back first.
deps=$(cd "$web_dir" && pwd)/deps
hidden=$deps.hidden
restore_deps() { if [ -d "$hidden" ] && [ ! -e "$deps" ]; then mv "$hidden" "$deps"; fi; }
restore_deps
work=$(mktemp -d)
trap 'restore_deps; rm -rf "$work"' EXIT
export NODE_PATH=/usr/share/nodejs  # emscripten's optimised links need node's acorn
cmake --install "$web_dir/cmake" --prefix "$work/installed" >/dev/null
mv "$work/installed" "$work/prefix"
if grep -rlF -e "$deps" -e "$work/installed" "$work/prefix/lib/cmake"; then
    echo "the installed CMake package names the build tree's libraries or where it was installed"; exit 1
fi
if [ -d "$deps" ]; then mv "$deps" "$hidden"; fi
emcmake cmake -S "$source_dir/examples/hello" -B "$work/hello" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_FIND_ROOT_PATH="$work/prefix" >/dev/null
cmake --build "$work/hello" -j"${TANDREL_JOBS:-$(nproc)}" >/dev/null
restore_deps
test -f "$work/hello/hello.html" || { echo "the installed package made no hello.html"; exit 1; }

NODE_PATH=$(cd "$web_dir/node/node_modules" && pwd) \
    node "$source_dir/tests/e2e_web/run.js" --web "$web_dir" --native "$native_bin" --hello "$work/hello" \
         --chromium "$chromium" "$@"
