#!/usr/bin/env python3
"""BMP files against other programs: what Save writes, PIL and ImageMagick read with the same size,
palette and pixels; the 4- and 8-bit files they write, Load draws with the same pixels and palette, or
refuses with its message where it does not take the file (other header sizes, run-length encoding,
24 bits).

Usage: check_bmp.py BMP_TOOL. Needs PIL and ImageMagick's convert and identify; runs in a temporary
folder. Prints one line per case and "N passed, N failed" at the end; exits non-zero on a failure.
"""
import os
import struct
import subprocess
import sys
import tempfile

from PIL import Image

TOOL = os.path.abspath(sys.argv[1])
failures = []
passed = 0


def check(name, condition, detail=""):
    global passed
    if condition:
        passed += 1
        print(f"ok   {name}")
    else:
        failures.append(name)
        print(f"FAIL {name} {detail}")


def run_tool(*args):
    env = dict(os.environ, TANDREL_DISPLAY="headless")
    done = subprocess.run([TOOL, *map(str, args)], capture_output=True, text=True, env=env, timeout=120)
    return done.returncode, done.stdout


def parse(printout):
    """(width, height, [(r, g, b)], [pixel values, row by row]) from the tool's printout."""
    size, colours, pixels = None, [], []
    for line in printout.splitlines():
        words = line.split()
        if not words:
            continue
        if words[0] == "size":
            size = (int(words[1]), int(words[2]))
        elif words[0] == "colour":
            colours.append(tuple(int(w) for w in words[1:4]))
        elif words[0] == "row":
            pixels.extend(int(w) for w in words[1:])
    return size, colours, pixels


def header(path):
    with open(path, "rb") as f:
        data = f.read(54)
    info_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    clr_used = struct.unpack_from("<I", data, 46)[0]
    return {"size": info_size, "bits": bits, "compression": compression, "clr_used": clr_used}


def magick(*args):
    return subprocess.run(["convert", *args], capture_output=True, check=True, timeout=120).stdout


# --- What Save writes, read by PIL and ImageMagick --------------------------------------------------------

def saved_file_is_read_alike(bits, x, y, width, height):
    name = f"save{bits}_{width}x{height}.bmp"
    code, out = run_tool("save", name, bits, x, y, width, height)
    case = f"Save {bits}-bit {width}x{height}"
    size, colours, pixels = parse(out)
    check(f"{case}: the tool ran", code == 0 and size == (width, height), out[-300:])
    if size != (width, height):
        return
    expected_rgb = [colours[p] for p in pixels]

    with Image.open(name) as im:
        check(f"{case}: PIL reads the size", im.size == (width, height), str(im.size))
        check(f"{case}: PIL reads a palette image", im.mode == "P", im.mode)
        palette = im.getpalette()[: 3 * len(colours)]
        check(f"{case}: PIL reads the palette", palette == [c for rgb in colours for c in rgb])
        check(f"{case}: PIL reads the pixels", list(im.getdata()) == pixels)

    w, h = (int(v) for v in subprocess.run(["identify", "-format", "%w %h", name], capture_output=True,
                                           text=True, check=True).stdout.split())
    check(f"{case}: ImageMagick reads the size", (w, h) == (width, height), f"{w} x {h}")
    rgb = magick(name, "-depth", "8", "rgb:-")
    seen = [tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)]
    check(f"{case}: ImageMagick shows each pixel in its palette colour", seen == expected_rgb)


# --- Files of other programs, loaded by Load -------------------------------------------------------------

def pattern_image(width, height, colours, mode="P"):
    im = Image.new(mode, (width, height))
    im.putdata([(c * 7 + r * 13 + c * r) % colours for r in range(height) for c in range(width)])
    if mode == "P":
        # Components with their two lowest bits set, so that a rounding Load would show.
        im.putpalette([v for i in range(colours) for v in ((i * 37 + 3) % 256, (255 - i * 11) % 256, (i * 5 + 1) % 256)])
    return im


def loads_as_pil_reads_it(name, bits, case, expect_bits, expect_clr_used=None):
    h = header(name)
    check(f"{case}: the file is {expect_bits}-bit with a 40-byte header",
          h["bits"] == expect_bits and h["size"] == 40 and h["compression"] == 0, str(h))
    if expect_clr_used is not None:
        check(f"{case}: the file has a short colour table of {expect_clr_used}", h["clr_used"] == expect_clr_used, str(h))
    with Image.open(name) as im:
        width, height = im.size
        pixels = list(im.getdata()) if im.mode == "P" else list(im.convert("L").getdata())
        palette = im.getpalette() if im.mode == "P" else [v for i in range(256) for v in (i, i, i)]
    entries = h["clr_used"] or (16 if bits == 4 else 256)
    entries = min(entries, len(palette) // 3)
    code, out = run_tool("load", name, bits)
    size, colours, shown = parse(out)
    check(f"{case}: Load returns the size", code == 0 and size == (width, height), out[-300:])
    check(f"{case}: Load draws the pixels", shown == pixels)
    dac = [tuple((v >> 2) << 2 for v in palette[3 * i:3 * i + 3]) for i in range(entries)]
    check(f"{case}: Load programs the palette from the file", colours[:entries] == dac,
          f"{colours[:4]} against {dac[:4]}")
    # The tool blacks the DAC out before loading: a short table leaves the rest so.
    check(f"{case}: Load leaves the entries the file does not have", all(c == (0, 0, 0) for c in colours[entries:]))


def refused(name, bits, case, message, field, value):
    h = header(name)
    check(f"{case}: the file has {field} {value}", h[field] == value, str(h))
    code, out = run_tool("load", name, bits)
    expected = f'AddLog: {message}"{name}".'
    check(f"{case}: Load refuses it", code == 0 and expected in out and "size" not in out, out[-300:])


def main():
    with tempfile.TemporaryDirectory(prefix="tandrel-bmp-") as folder:
        os.chdir(folder)
        saved_file_is_read_alike(8, 7, 5, 37, 11)
        saved_file_is_read_alike(8, 10, 10, 1400, 1023)
        saved_file_is_read_alike(4, 3, 2, 13, 9)
        saved_file_is_read_alike(4, 0, 0, 16, 4)

        pattern_image(29, 7, 256).save("pil8.bmp")
        loads_as_pil_reads_it("pil8.bmp", 8, "PIL 8-bit, 256 colours", 8)
        pattern_image(29, 7, 20).save("pil8short.bmp")
        loads_as_pil_reads_it("pil8short.bmp", 8, "PIL 8-bit, 20 colours", 8, expect_clr_used=20)
        pattern_image(31, 5, 256, mode="L").save("pil8grey.bmp")
        loads_as_pil_reads_it("pil8grey.bmp", 8, "PIL 8-bit grey", 8)

        pattern_image(29, 7, 16).convert("RGB").save("src16.png")
        pattern_image(29, 7, 100).convert("RGB").save("src100.png")
        # ImageMagick encodes 8-bit palette files run-length unless told otherwise.
        magick("src16.png", "-type", "Palette", "-compress", "None", "BMP3:im4.bmp")
        loads_as_pil_reads_it("im4.bmp", 4, "ImageMagick 4-bit", 4)
        magick("src100.png", "-type", "Palette", "-compress", "None", "BMP3:im8.bmp")
        loads_as_pil_reads_it("im8.bmp", 8, "ImageMagick 8-bit, 100 colours", 8)

        magick("src100.png", "-type", "Palette", "-compress", "RLE", "BMP3:rle8.bmp")
        refused("rle8.bmp", 8, "ImageMagick RLE8", "Load: understand compression type. File ", "compression", 1)
        magick("src100.png", "-type", "Palette", "BMP:v5.bmp")
        refused("v5.bmp", 8, "ImageMagick BITMAPV5HEADER", "Load: invalid length of BMPFileInfo. File ", "size", 124)
        Image.open("src100.png").save("pil24.bmp")
        refused("pil24.bmp", 8, "PIL 24-bit", "Load: uncorrect BitCount. File ", "bits", 24)

    print(f"{passed} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
