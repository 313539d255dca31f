#!/usr/bin/env bash
# Every public name of every installed header has a comment: the headers as `cmake --install` puts
# them, read by doxygen through the manual's comment filter; any undocumented name fails the test and
# is listed with its header and line. First the check itself is checked on a fixture header whose
# undocumented names are known, so that a filter that documented everything could not pass.
#
#   check_comments.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Doxygen's warnings about the headers under $1, one per line: "FILE:LINE: NAME".
undocumented_names() {
    local headers=$1 out=$2
    mkdir -p "$out"
    { cat "$source_dir/docs/Doxyfile"
      echo "INPUT = $headers"
      echo "FILE_PATTERNS = *.h"
      echo "RECURSIVE = YES"
      echo "USE_MDFILE_AS_MAINPAGE ="
      echo "FILTER_PATTERNS = *.h=$source_dir/docs/manual/comment_filter.py"
      echo "OUTPUT_DIRECTORY = $out"
      echo "GENERATE_HTML = NO"
      echo "GENERATE_XML = YES"
      echo "WARN_AS_ERROR = NO"
      echo "WARN_LOGFILE = $out/warnings.txt"
    } | TANDREL_VERSION=check TANDREL_DOCS_DIR="$out" doxygen - >/dev/null
    sed -n "s|^$headers/||p" "$out/warnings.txt" |
        sed -E 's/^([^:]+:[0-9]+): (warning|error): (Member|Compound) ([^ (]+).* is not documented\./\1: \4/'
}

# The check on the fixture: exactly its undocumented names, nothing it documents.
fixture_found=$(undocumented_names "$source_dir/tests/docs/fixture" "$work/fixture" | sed 's/^[^ ]* //' | sort)
fixture_expected=$(sed -n 's|^// expect undocumented: ||p' "$source_dir/tests/docs/fixture/sample.h" | sort)
if [ "$fixture_found" != "$fixture_expected" ]; then
    echo "the comment check misreads its fixture header:"
    echo "expected undocumented:"; echo "$fixture_expected"
    echo "found:"; echo "$fixture_found"
    exit 1
fi

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
headers="$work/prefix/include/tandrel"
count=$(find "$headers" -name '*.h' | wc -l)
[ "$count" -gt 0 ] || { echo "no installed headers under $headers"; exit 1; }
found=$(undocumented_names "$headers" "$work/installed")
if [ -n "$found" ]; then
    echo "public names without a comment in the installed headers:"
    echo "$found"
    exit 1
fi
echo "every public name of the $count installed headers has a comment"
