#!/usr/bin/env bash
# The Debian package as a user meets it: CPack makes the .deb from this build's install rules, lintian
# finds no error in it, dpkg-deb unpacks it into a scratch root, and examples/hello is built against
# that root with CMake (find_package(Tandrel)) and with pkg-config, and both programs run headless.
#
#   package.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$2
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
deb="$work/package/tandrel_${version}_amd64.deb"
test -f "$deb" || { echo "no $deb:"; ls "$work/package"; exit 1; }
if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" || { echo "lintian reports errors in the package"; exit 1; }
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
prefix="$root/usr"
for f in include/tandrel/framework/framework.h include/tandrel/platform/version.h bin/showcase bin/fpsbench bin/paint \
         bin/hello bin/cours16.fnt share/doc/tandrel/copyright share/doc/tandrel/changelog.gz; do
    test -e "$prefix/$f" || { echo "the package has no usr/$f"; exit 1; }
done
grep -q "TandrelVersion = \"$version\"" "$prefix/include/tandrel/platform/version.h" ||
    { echo "the installed version.h does not say $version"; exit 1; }
test ! -e "$prefix/include/tandrel/platform/graph/graph_internal.h" || { echo "an internal header is installed"; exit 1; }
pc_file=$(find "$prefix" -name tandrel.pc)
test -n "$pc_file" || { echo "the package has no tandrel.pc"; exit 1; }

# The example with CMake, against the unpacked root.
cmake -S "$source_dir/examples/hello" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/cmake-build" >/dev/null

# The example with pkg-config alone; the font goes beside the program, where the framework looks.
export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$pc_file")
test "$(pkg-config --modversion tandrel)" = "$version" || { echo "pkg-config gives another version"; exit 1; }
mkdir "$work/pc-build"
# shellcheck disable=SC2046
g++ -O2 "$source_dir/examples/hello/main.cpp" $(pkg-config --cflags --libs tandrel) -o "$work/pc-build/hello"
cp "$(pkg-config --variable=fontfile tandrel)" "$work/pc-build/"

for program in "$work/cmake-build/hello" "$work/pc-build/hello"; do
    run="$work/run-$(basename "$(dirname "$program")")"
    mkdir "$run"
    printf 'wait 5 ticks\nwait 5 frames\nscreenshot hello.png\ntype ESCAPE\n' > "$run/script.txt"
    status=0
    (cd "$run" && TANDREL_DISPLAY=headless TANDREL_SCRIPT=script.txt timeout 60 "$program" > console.txt) || status=$?
    [ "$status" -eq 0 ] || { echo "$program ended with exit code $status"; cat "$run/console.txt"; exit 1; }
    grep -q ". Tandrel: Halt. Zero ExitCode." "$run/tandrel.log" || { echo "$program: no end report"; exit 1; }
    test -s "$run/hello.png" || { echo "$program: no picture"; exit 1; }
done
echo "the package installs, and hello builds against it with CMake and with pkg-config and runs"
