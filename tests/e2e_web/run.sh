#!/usr/bin/env bash
# The web pages in headless Chromium (run.js), with examples/hello built for the web against a fresh
# `cmake --install` of the web build, as a user's own program would be.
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

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NODE_PATH=/usr/share/nodejs  # emscripten's optimised links need node's acorn
cmake --install "$web_dir/cmake" --prefix "$work/prefix" >/dev/null
emcmake cmake -S "$source_dir/examples/hello" -B "$work/hello" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_FIND_ROOT_PATH="$work/prefix" >/dev/null
cmake --build "$work/hello" -j"${TANDREL_JOBS:-$(nproc)}" >/dev/null
test -f "$work/hello/hello.html" || { echo "the installed package made no hello.html"; exit 1; }

NODE_PATH=$(cd "$web_dir/node/node_modules" && pwd) \
    node "$source_dir/tests/e2e_web/run.js" --web "$web_dir" --native "$native_bin" --hello "$work/hello" \
         --chromium "$chromium" "$@"
