#!/usr/bin/env bash
# The installed framework as a user meets it: `cmake --install` into a fresh prefix, the example
# program built as a project of its own against it (find_package(Tandrel)), then run headless from
# another folder with a script that ends it with Escape; and an installed program finds the fonts in
# the install's data folder.
#
#   run.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
test -f "$work/prefix/include/tandrel/framework/framework.h"
test -f "$work/prefix/include/tandrel/platform/version.h"
cmake -S "$source_dir/examples/hello" -B "$work/hello-build" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/hello-build" -j"$(nproc)" >/dev/null

mkdir "$work/run"
cd "$work/run"
printf 'wait 5 ticks\ndown RSHIFT\nwait 10 frames\nup RSHIFT\nscreenshot hello.png\ntype ESCAPE\n' > script.txt
status=0
TANDREL_DISPLAY=headless TANDREL_SCRIPT=script.txt timeout 60 "$work/hello-build/hello" > console.txt || status=$?
if [ "$status" -ne 0 ]; then
    echo "hello ended with exit code $status"; cat console.txt; exit 1
fi
grep -q ": Tandrel: Initial in protect mode." tandrel.log || { echo "no start-up lines in the log"; exit 1; }
grep -q ". Tandrel: Halt. Zero ExitCode." tandrel.log || { echo "no end report in the log"; exit 1; }
test -s hello.png || { echo "no picture"; exit 1; }
"$source_dir/tests/install/fonts_found.sh" "$work/prefix" "$source_dir"
echo "installed package: the example builds and runs"
