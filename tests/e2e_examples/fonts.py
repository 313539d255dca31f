"""fonts end to end: the title screen, the page of all ten stroked fonts, a page of sizes per font,
and the page of all ten in Russian, each page in turn, then Escape. The program runs with no driver
path, so the stroked fonts are found beside it. The page of all fonts is docs/stroked-fonts.png and the
Russian page docs/stroked-fonts-cyrillic.png, pixel for pixel (regenerate a picture when a change to
the fonts is meant)."""
import os

from PIL import Image

from run import HERE, Script, check

FONT_PAGES = 10
DOCS = os.path.join(HERE, "..", "..", "docs")
# The example's own colours, as the display shows their 6-bit DAC values.
NAVY, GOLD, SKY, ROSE, LEAF = (8, 16, 65), (255, 202, 49), (121, 194, 255), (255, 113, 146), (97, 227, 97)


def count(picture, colour, box):
    return sum(n for n, c in picture.crop(box).getcolors(1 << 20) if c == colour)


def every_page(example):
    script = Script().start().screenshot("page00.png")
    for page in range(1, 3 + FONT_PAGES):
        script.keys("SPACE").screenshot("page%02d.png" % page)
    run = example.run(script.text())
    example.check_normal_end(run)
    pages = [run.picture("page%02d.png" % i) for i in range(3 + FONT_PAGES)]

    title = pages[0]
    shown = {c for _, c in title.getcolors(1 << 20)}
    missing = [c for c in (NAVY, GOLD, SKY, ROSE, LEAF) if c not in shown]
    check(not missing, f"the title screen lacks the colours {missing}")
    check(count(title, GOLD, (130, 40, 510, 120)) > 1500, "the title's name is missing")

    for page, picture in ((pages[1], "stroked-fonts.png"), (pages[-1], "stroked-fonts-cyrillic.png")):
        with Image.open(os.path.join(DOCS, picture)) as reference:
            check(page.tobytes() == reference.convert("RGB").tobytes(), f"the page is not docs/{picture}")

    seen = []
    for number, page in enumerate(pages[2:-1], start=1):
        check(page.tobytes() not in seen, f"font {number}'s page repeats another")
        seen.append(page.tobytes())
        check(count(page, GOLD, (0, 0, 640, 48)) > 200, f"font {number}'s page has no heading")
        check(count(page, LEAF, (590, 240, 640, 480)) > 50, f"font {number}'s page has no vertical text at the right")
        data = page.load()
        rows = [y for y in range(48, 410) if any(data[x, y] != NAVY for x in range(0, 210))]
        check(rows and rows[-1] - rows[0] > 200, f"font {number}'s small sizes do not run down the page")
