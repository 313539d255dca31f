"""sprites end to end: the balls move from frame to frame, the background comes back whole behind
them, and the frame rate is shown and logged."""
import re

from run import Script, check

RATE_BAR = 20        # the top lines: the frame rate (and the pointer, parked in the corner)
SPRITES, BALL_PIXELS = 48, 120


def ball_pixels(picture):
    """The coloured pixels below the rate bar: the background is grey, the balls are not."""
    width, height = picture.size
    data = picture.load()
    return {(x, y) for y in range(RATE_BAR, height) for x in range(width)
            if len(set(data[x, y])) > 1}


def moving_over_the_background(example):
    script = (Script().start().wait(10).screenshot("a.png").wait(5).screenshot("b.png")
              .wait(60, "ticks").screenshot("rate.png"))
    run = example.run(script.text())
    example.check_normal_end(run)
    a, b = run.picture("a.png"), run.picture("b.png")
    in_a, in_b = ball_pixels(a), ball_pixels(b)
    check(len(in_a) > SPRITES * BALL_PIXELS // 2, f"only {len(in_a)} ball pixels: the sprites are not drawn")
    check(len(in_a ^ in_b) > len(in_a) // 2, "the balls did not move between the pictures")
    # Where neither picture has a ball, both show the background: no trail, no hole.
    da, db = a.load(), b.load()
    width, height = a.size
    differing = [(x, y) for y in range(RATE_BAR, height) for x in range(width)
                 if (x, y) not in in_a and (x, y) not in in_b and da[x, y] != db[x, y]]
    check(not differing, f"the background changed behind the balls at {differing[:5]}")

    texts = run.log_texts()
    rates = [float(m.group(1)) for m in (re.match(r": sprites: ([\d.]+) frames per second$", t) for t in texts) if m]
    check(len(rates) == 1 and rates[0] > 0, f"no frame rate above 0 in the log: {texts!r}")
    bar = run.picture("rate.png").crop((40, 0, 640, RATE_BAR))
    check(any(min(c) > 240 for _, c in bar.getcolors()), "no frame rate in the top bar")
