"""fonts end to end: the title screen, the page of all ten stroked fonts, and a page of sizes per
font, each page in turn, then Escape. The program runs with no driver path, so the stroked fonts are
found beside it. The page of all fonts is docs/stroked-fonts.png pixel for pixel (regenerate the
picture when a change to the fonts is meant)."""
import os

from PIL import Image

from run import HERE, Script, check

FONT_PAGES = 10
REFERENCE = os.path.join(HERE, "..", "..", "docs", "stroked-fonts.png")
# The example's own colours, as the display shows their 6-bit DAC values.
NAVY, GOLD, SKY, ROSE, LEAF = (8, 16, 65), (255, 202, 49), (121, 194, 255), (255, 113, 146), (97, 227, 97)


def count(picture, colour, box):
    return sum(n for n, c in picture.crop(box).getcolors(1 << 20) if c == colour)


def every_page(example):
    script = Script().start().screenshot("page00.png")
    for page in range(1, 2 + FONT_PAGES):
        script.keys("SPACE").screenshot("page%02d.png" % page)
    run = example.run(script.text())
    example.check_normal_end(run)
    pages = [run.picture("page%02d.png" % i) for i in range(2 + FONT_PAGES)]

    title = pages[0]
    shown = {c for _, c in title.getcolors(1 << 20)}
    missing = [c for c in (NAVY, GOLD, SKY, ROSE, LEAF) if c not in shown]
    check(not missing, f"the title screen lacks the colours {missing}")
    check(count(title, GOLD, (130, 40, 510, 120)) > 1500, "the title's name is missing")

    with Image.open(REFERENCE) as reference:
        check(pages[1].tobytes() == reference.convert("RGB").tobytes(),
              "the page of all fonts is not docs/stroked-fonts.png")

    seen = []
    for number, page in enumerate(pages[2:], start=1):
        check(page.tobytes() not in seen, f"font {number}'s page repeats another")
        seen.append(page.tobytes())
        check(count(page, GOLD, (0, 0, 640, 48)) > 200, f"font {number}'s page has no heading")
        check(count(page, LEAF, (590, 240, 640, 480)) > 50, f"font {number}'s page has no vertical text at the right")
        data = page.load()
        rows = [y for y in range(48, 410) if any(data[x, y] != NAVY for x in range(0, 210))]
        check(rows and rows[-1] - rows[0] > 200, f"font {number}'s small sizes do not run down the page")
