#!/usr/bin/env bash
# An installed program finds both kinds of font where the install put them (share/tandrel), with no
# copy beside it and none in the current folder: the installed example `fonts` is run headless in an
# empty folder, and its page of every stroked font must be docs/stroked-fonts.png pixel for pixel (a
# stroked font not found leaves its line in the bitmap font; the 8x16 font not found ends the
# program with run-time error 2).
#
#   fonts_found.sh PREFIX SOURCE_DIR
set -euo pipefail
prefix=$1
source_dir=$2
program="$prefix/bin/fonts"
for f in "$prefix"/bin/*; do
    [ -x "$f" ] || { echo "a data file among the programs: $f"; exit 1; }
done
for font in cours16.fnt triplex.stf small.stf sansserf.stf gothic.stf script.stf simplex.stf triplscr.stf \
            complex.stf european.stf bold.stf; do
    test -f "$prefix/share/tandrel/$font" || { echo "no $font in $prefix/share/tandrel"; exit 1; }
done

run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cd "$run"
printf 'wait 5 ticks\nwait 3 frames\ntype SPACE\nwait 4 frames\nscreenshot all-fonts.png\ntype ESCAPE\n' > script.txt
status=0
TANDREL_DISPLAY=headless TANDREL_SCRIPT=script.txt TANDREL_IDLE=10 timeout 60 "$program" > console.txt || status=$?
if [ "$status" -ne 0 ]; then
    echo "$program ended with exit code $status"; cat console.txt; exit 1
fi
# The system's python3 (Debian's python3-pil) before any other on the path.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" - all-fonts.png "$source_dir/docs/stroked-fonts.png" <<'PY' || { echo "$program: the stroked fonts were not all found"; exit 1; }
import sys
from PIL import Image
shown, reference = (Image.open(name).convert("RGB") for name in sys.argv[1:3])
sys.exit(0 if shown.size == reference.size and shown.tobytes() == reference.tobytes() else 1)
PY
echo "$program finds its fonts in $prefix/share/tandrel"
