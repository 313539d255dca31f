#!/usr/bin/env python3
"""The fonts example end to end, headless: every page in turn, then Escape.

    run.py FONTS_PROGRAM REFERENCE_PNG

The program runs in a fresh temporary folder with no driver path, so the stroked fonts must be found
beside it. Checks: exit code 0 and the end report; the page of all ten fonts is REFERENCE_PNG (the
picture in docs/) pixel for pixel; the title screen shows the example's colours; each font's page of
sizes is its own, with its sizes down the page and its vertical text at the right edge.
"""
import os
import shutil
import subprocess
import sys
import tempfile

SYSTEM_PYTHON = "/usr/bin/python3"
try:
    from PIL import Image
except ImportError:
    if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
    sys.exit("e2e_fonts: PIL is missing (install python3-pil)")

FONT_PAGES = 10
NAVY, GOLD, SKY, ROSE, LEAF = (8, 16, 65), (255, 202, 49), (121, 194, 255), (255, 113, 146), (97, 227, 97)


def fail(message):
    print("e2e_fonts: " + message)
    sys.exit(1)


def colours(picture):
    return {colour for _, colour in picture.getcolors(1 << 20)}


def count(picture, colour, box=None):
    region = picture.crop(box) if box else picture
    return sum(n for n, c in region.getcolors(1 << 20) if c == colour)


def main():
    program, reference = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    folder = tempfile.mkdtemp(prefix="e2e_fonts_")
    try:
        lines = ["wait 5 ticks", "wait 3 frames", "screenshot page00.png"]
        for page in range(1, 2 + FONT_PAGES):
            lines += ["type SPACE", "wait 3 frames", "screenshot page%02d.png" % page]
        lines += ["type ESCAPE"]
        with open(os.path.join(folder, "script.txt"), "w") as script:
            script.write("\n".join(lines) + "\n")
        environment = dict(os.environ, TANDREL_DISPLAY="headless", TANDREL_SCRIPT="script.txt")
        run = subprocess.run([program], cwd=folder, env=environment, capture_output=True, timeout=90)
        if run.returncode != 0:
            fail("exit code %d: %s %s" % (run.returncode, run.stdout, run.stderr))
        with open(os.path.join(folder, "tandrel.log"), "rb") as log:
            if b". Tandrel: Halt. Zero ExitCode." not in log.read():
                fail("no end report in the log")
        pages = [Image.open(os.path.join(folder, "page%02d.png" % i)).convert("RGB") for i in range(2 + FONT_PAGES)]

        title = pages[0]
        missing = [c for c in (NAVY, GOLD, SKY, ROSE, LEAF) if c not in colours(title)]
        if missing:
            fail("the title screen lacks the colours %s" % missing)
        if count(title, GOLD, (130, 40, 510, 120)) < 1500:
            fail("the title's name is missing")

        if pages[1].tobytes() != Image.open(reference).convert("RGB").tobytes():
            fail("the page of all fonts is not %s (regenerate the picture if the change is meant)" % reference)

        seen = []
        for number, page in enumerate(pages[2:], start=1):
            if page.tobytes() in seen:
                fail("font %d's page repeats another" % number)
            seen.append(page.tobytes())
            if count(page, GOLD, (0, 0, 640, 48)) < 200:
                fail("font %d's page has no heading" % number)
            if count(page, LEAF, (590, 240, 640, 480)) < 50:
                fail("font %d's page has no vertical text at the right" % number)
            rows = [y for y in range(48, 410) if any(page.getpixel((x, y)) != NAVY for x in range(0, 230))]
            if not rows or rows[-1] - rows[0] < 200:
                fail("font %d's small sizes do not run down the page" % number)
        print("e2e_fonts: %d pages checked" % len(pages))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
