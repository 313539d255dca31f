"""Picture comparisons for the showcase end-to-end tests (headless driver and window test).

The showcase picture is mostly black with thin lines, so two pictures are compared on the pixels that
are lit in either of them: a scroll by the wrong amount mismatches nearly all of those, while the same
view differs only where a random line or the mouse cursor was drawn in between.

Used as a module by run.py, and from the shell by the window test:

    pictures.py hshift BEFORE.png AFTER.png MAX   prints "SHIFT MISMATCH" (AFTER = BEFORE moved left)
    pictures.py sample PICTURE.png SCALE OUT.png  one pixel out of every SCALE x SCALE block
    pictures.py box PICTURE.png R,G,B X1 Y1 X2 Y2 prints the box of that colour inside the box given
                                                 ("X1 Y1 X2 Y2", right and bottom excluded; "none")
"""
import sys

from PIL import Image, ImageChops

# The share of lit pixels that may differ between two pictures of the same view: a new random line
# and the cursor's old and new places, against some 15 000 lit pixels.
SAME_VIEW_MISMATCH = 0.15
# Lit pixels an overlap needs before a shift can be judged by it.
MINIMUM_LIT_OVERLAP = 200


def load_rgb(path):
    with Image.open(path) as picture:
        return picture.convert("RGB")


def lit_mask(picture):
    return picture.convert("L").point(lambda v: 255 if v else 0)


def lit_and_differing(a, b):
    """The pixels lit in a or b, and those among them whose colours differ."""
    assert a.size == b.size, f"pictures of different sizes: {a.size} and {b.size}"
    differing = lit_mask(ImageChops.difference(a, b)).histogram()[255]
    lit = ImageChops.lighter(lit_mask(a), lit_mask(b)).histogram()[255]
    return lit, differing


def mismatch(a, b):
    """Share of the pixels lit in a or b whose colours differ (0 when both are black)."""
    lit, differing = lit_and_differing(a, b)
    return differing / lit if lit else 0.0


def shifted_mismatch(before, after, shift, vertical=False):
    """Mismatch of after against before moved left (or up) by shift pixels, on the overlap. An overlap
    with too little lit in it to tell counts as a full mismatch."""
    width, height = before.size
    if vertical:
        parts = before.crop((0, shift, width, height)), after.crop((0, 0, width, height - shift))
    else:
        parts = before.crop((shift, 0, width, height)), after.crop((0, 0, width - shift, height))
    lit, differing = lit_and_differing(*parts)
    return differing / lit if lit >= MINIMUM_LIT_OVERLAP else 1.0


def best_shift(before, after, largest, vertical=False):
    """The shift in 0..largest that explains after best, and its mismatch."""
    results = [(shifted_mismatch(before, after, s, vertical), s) for s in range(0, largest + 1)]
    score, shift = min(results)
    return shift, score


def colour_box(picture, colour, box):
    """Bounding box (in picture coordinates) of the pixels of colour inside box, or None."""
    region = picture.crop(box)
    solid = Image.new("RGB", region.size, colour)
    same = ImageChops.difference(region, solid).convert("L").point(lambda v: 0 if v else 255)
    found = same.getbbox()
    if found is None:
        return None
    return (found[0] + box[0], found[1] + box[1], found[2] + box[0], found[3] + box[1])


def most_common_colour(picture, box):
    colours = picture.crop(box).getcolors(1 << 16)
    return max(colours)[1]


def sample(picture, scale):
    """One pixel from each scale x scale block: a window capture back at the display's size."""
    width, height = picture.size
    return picture.resize((width // scale, height // scale), Image.NEAREST)


def main(argv):
    if len(argv) == 5 and argv[1] == "hshift":
        before, after = load_rgb(argv[2]), load_rgb(argv[3])
        shift, score = best_shift(before, after, int(argv[4]))
        print(shift, f"{score:.4f}")
        return 0
    if len(argv) == 5 and argv[1] == "sample":
        sample(load_rgb(argv[2]), int(argv[3])).save(argv[4])
        return 0
    if len(argv) == 8 and argv[1] == "box":
        colour = tuple(int(component) for component in argv[3].split(","))
        found = colour_box(load_rgb(argv[2]), colour, tuple(int(value) for value in argv[4:8]))
        print(" ".join(map(str, found)) if found else "none")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
