#!/usr/bin/env bash
# Makes the fuzz targets' seed corpora in fuzz/corpus/<target>/ from real files: the framework's own
# writers (bmp_tool's Save, psf2fnt's font file, showcase's configuration and log), ImageMagick and
# PIL for BMPs, the console fonts for PSF, the scripts of the end-to-end tests.
#
#   fuzz/make_corpus.sh BUILD_DIR     a Release build of the tree (bin/showcase, tests/bmp_tool)
#
# The corpora are kept in the repository; run this again only to make them afresh.
set -euo pipefail
cd "$(dirname "$0")"
build=$(cd "$OLDPWD" && cd "$1" && pwd)
out=corpus
rm -rf "$out"
mkdir -p "$out"/{script,settings,psf,readln,ini,bmp,font,swap,numconv,strokefont}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Scripts: the demo and the end-to-end cases.
cp ../programs/showcase/demo.txt "$out/script/demo.txt"
for s in ../tests/e2e_showcase/scripts/*.txt; do cp "$s" "$out/script/$(basename "$s")"; done

# Host settings: the variables' texts in their order, separated by zero bytes.
printf 'headless\0' > "$out/settings/display"
printf 'auto\0%s\0%s\0%s\0%s\0%s\0%s\0%s\0%s' 64 4294967295 1 4 0 shot.png demo.txt 27000000 > "$out/settings/all"
printf 'window\0000\0\0\0\0\0\0\0002.5e5' > "$out/settings/pace"

# showcase's own files: its configuration and log after a short headless run.
(cd "$work" && printf 'wait 5 ticks\ntype ESCAPE\n' > end.txt &&
 TANDREL_DISPLAY=headless TANDREL_SCRIPT=end.txt "$build/bin/showcase" > /dev/null)
cp "$work/tandrel.ini" "$out/ini/created.ini"
printf '[Other]\r\nKey=1\r\n\r\n[TandInfo]\r\nOutWaitState=$28\r\nFontName=+cours16.fnt\r\nGrPath=\r\nGrDriverFPC=15\r\nGrModeFPC=30009\r\nVirtualMaxX=%%11111010000\r\nVirtualMaxY=&3720\r\n\r\n[Last]\r\nx=y\r\n' > "$out/ini/full.ini"
printf '[TandInfo]\nOutWaitState=-7\rFontName=a long name that is longer than the sixty characters a line holds\n\x1a[after]\n' > "$out/ini/mixed.ini"
cp "$work/tandrel.log" "$out/readln/tandrel.log"
cp "$out/ini/full.ini" "$out/readln/crlf.txt"
{ printf '%0300d\r\n' 0; printf 'lf only\nlast without end'; } > "$out/readln/long.txt"

# Stroked fonts: two of the build's, and a cut one.
cp "$build/bin/small.stf" "$build/bin/script.stf" "$out/strokefont/"
head -c 100 "$build/bin/small.stf" > "$out/strokefont/cut.stf"

# Fonts: the build's font file, and the console fonts (PSF2 and PSF1) with a small PSF1 of our own.
cp "$build/bin/cours16.fnt" "$out/font/cours16.fnt"
head -c 4000 "$build/bin/cours16.fnt" > "$out/font/short.fnt"
cp "$build/generated/Uni2-VGA8.psf" "$out/psf/Uni2-VGA8.psf"
/usr/bin/python3 - "$out/psf" <<'PY'
import struct, sys
folder = sys.argv[1]
# PSF1, 256 glyphs of 8 rows, each glyph mapped to the character of its own code (Latin-1).
glyphs = bytes((c * 7 + r) & 0xFF for c in range(256) for r in range(8))
table = b"".join(struct.pack("<HH", c, 0xFFFF) for c in range(256))
open(f"{folder}/small1.psf", "wb").write(bytes([0x36, 0x04, 0x02, 8]) + glyphs + table)
# PSF2, 256 glyphs of 16 rows, 8 wide, a UTF-8 table with a sequence.
header = struct.pack("<4sIIIIIII", bytes([0x72, 0xB5, 0x4A, 0x86]), 0, 32, 1, 256, 16, 16, 8)
glyphs = bytes((c + r) & 0xFF for c in range(256) for r in range(16))
table = b"".join(chr(c if c >= 32 else 0x263A + c).encode() + (b"\xfeA\xcc\x81" if c == 65 else b"") + b"\xff" for c in range(256))
open(f"{folder}/small2.psf", "wb").write(header + glyphs + table)
PY

# BMPs of the small screen's size and smaller: Save's own (bmp_tool), ImageMagick's, PIL's.
(cd "$work" && TANDREL_DISPLAY=headless "$build/tests/bmp_tool" save save8.bmp 8 3 5 30 40 > /dev/null &&
 TANDREL_DISPLAY=headless "$build/tests/bmp_tool" save save4.bmp 4 0 0 13 7 > /dev/null)
cp "$work/save8.bmp" "$work/save4.bmp" "$out/bmp/"
convert -size 32x40 gradient:red-blue -colors 200 -type Palette BMP3:"$out/bmp/magick8.bmp"
convert -size 17x9 plasma:fractal -colors 16 -type Palette -depth 4 BMP3:"$out/bmp/magick4.bmp"
/usr/bin/python3 - "$out/bmp" <<'PY'
import sys
from PIL import Image
folder = sys.argv[1]
image = Image.new("P", (31, 20))
image.putpalette([v for i in range(256) for v in (i, 255 - i, i // 2)])
image.putdata([(x * 9 + y * 5) % 256 for y in range(20) for x in range(31)])
image.save(f"{folder}/pil8.bmp")
small = Image.new("P", (5, 3))
small.putpalette([v for i in range(4) for v in (i * 80, 0, 255 - i * 80)])
small.putdata([i % 4 for i in range(15)])
small.save(f"{folder}/pil_short_table.bmp")
PY

# Swap files of the small screen (32 x 40: bands of 16, 16 and 8 lines): a whole one, one cut short,
# one of another screen's width.
/usr/bin/python3 - "$out/swap" <<'PY'
import struct, sys
folder = sys.argv[1]
def record(height, width=32):
    pixels = b"".join(struct.pack("<H", (x + 3 * y) & 0xFF) for y in range(height) for x in range(width))
    body = struct.pack("<III", width - 1, height - 1, 0) + pixels
    return body + bytes(12 + 2 * 32 * 16 - len(body))
whole = record(16) + record(16) + record(8)
open(f"{folder}/whole.swp", "wb").write(whole)
open(f"{folder}/short.swp", "wb").write(whole[:2500])
open(f"{folder}/other.swp", "wb").write(record(16, 20) + record(16) + record(8))
PY

# Numbers.
for n in 3.14159 -1.5e10 ' 12' 1e4932 1e-4950 '+.5' '1.' 'e5' 12a 0 -0 2147483647.5; do
    printf '%s' "$n" > "$out/numconv/$(echo "$n" | tr -c 'A-Za-z0-9.+-' _)"
done
echo "corpora made in fuzz/$out"
