#!/usr/bin/env bash
# The Debian package as a user meets it: CPack makes the .deb from this build's install rules, lintian
# finds no error in it and no file in usr/bin without a manual page, dpkg-deb unpacks it into a scratch
# root, examples/hello is built against that root with CMake (find_package(Tandrel)) and with
# pkg-config and both programs run headless, and the package's own programs find their fonts in it.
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
    lintian --fail-on error "$deb" > "$work/lintian.txt" || { cat "$work/lintian.txt"; echo "lintian reports errors in the package"; exit 1; }
    cat "$work/lintian.txt"
    # Every file of usr/bin is a program with its manual page (data files belong in usr/share).
    if grep no-manual-page "$work/lintian.txt"; then echo "lintian finds files in usr/bin without a manual page"; exit 1; fi
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
prefix="$root/usr"
for f in include/tandrel/framework/framework.h include/tandrel/platform/version.h bin/showcase bin/fpsbench bin/paint \
         bin/hello share/tandrel/cours16.fnt share/tandrel/triplex.stf share/doc/tandrel/copyright share/doc/tandrel/changelog.gz; do
    test -e "$prefix/$f" || { echo "the package has no usr/$f"; exit 1; }
done
# Every program has its manual page.
for program in "$prefix"/bin/*; do
    [ -x "$program" ] || continue
    page="share/man/man1/$(basename "$program").1.gz"
    test -f "$prefix/$page" || { echo "usr/bin/$(basename "$program") has no manual page usr/$page"; exit 1; }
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

# The example with pkg-config alone. The font goes beside the program: the package's libraries look in
# the data folder they were configured with, which is /usr/share/tandrel only for ./build.sh package.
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
"$source_dir/tests/install/fonts_found.sh" "$prefix" "$source_dir"
echo "the package installs, and hello builds against it with CMake and with pkg-config and runs"
