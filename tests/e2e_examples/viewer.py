"""viewer end to end: a 1600 x 1200 picture in the virtual screen, scrolled by keys and by the mouse
pushed against an edge, with its palette beside it; a missing file or argument is refused before
anything starts."""
import re

from PIL import Image

from run import Script, check

WIDTH, HEIGHT, TILE = 1600, 1200, 40
DISPLAY_W, DISPLAY_H = 640, 480
LAST_VIEW_X = 2000 - DISPLAY_W  # the virtual screen is 2000 wide
GRID_X, GRID_Y, CELL = WIDTH + 16, 24, 8


def palette_colour(i):
    """Colour i of the test picture: components that are multiples of 4 survive the 6-bit DAC."""
    return ((i * 36) % 256 & ~3, (i * 92 + 40) % 256 & ~3, (255 - i * 20) % 256 & ~3)


def tile_index(x, y):
    return (x // TILE + 7 * (y // TILE)) % 256


def make_picture(path):
    picture = Image.new("P", (WIDTH, HEIGHT))
    picture.putpalette([c for i in range(256) for c in palette_colour(i)])
    picture.putdata([tile_index(x, y) for y in range(HEIGHT) for x in range(WIDTH)])
    picture.save(path)


def close(shown, expected):
    return all(abs(a - b) <= 4 for a, b in zip(shown, expected))


def check_view(picture, view_x, view_y, name):
    """The tiles' centres in the display against the picture at view (view_x, view_y), apart from
    the top-left corner, where the pointer may stand, and from what lies right of the picture."""
    wrong = []
    for sy in range(20, DISPLAY_H, TILE):
        for sx in range(20, DISPLAY_W, TILE):
            x, y = view_x + sx, view_y + sy
            if x >= WIDTH or (sx < 60 and sy < 60):
                continue
            expected = palette_colour(tile_index(x, y))
            if not close(picture.getpixel((sx, sy)), expected):
                wrong.append(((sx, sy), picture.getpixel((sx, sy)), expected))
    check(not wrong, f"{name}: the view is not the picture at ({view_x}, {view_y}): {wrong[:3]}")


def scrolled_by_keys_and_mouse(example):
    make_picture(example.file("big.bmp"))
    script = (Script().start().to(300, 200).screenshot("top.png")
              .keys(*["RIGHT"] * 5, *["DOWN"] * 3).screenshot("keys.png")
              .keys("PAGEDOWN").screenshot("pagedown.png")
              .keys("END").screenshot("end.png")
              .keys("HOME").to(639, 200))
    script.lines += ["move 3000 0", "wait 3 frames", "screenshot pushed.png"]  # beyond the right edge
    run = example.run(script.text(), arguments=["big.bmp"])
    example.check_normal_end(run)
    check_view(run.picture("top.png"), 0, 0, "at the start")
    check_view(run.picture("keys.png"), 5 * 16, 3 * 16, "after five Right and three Down")
    check_view(run.picture("pagedown.png"), 5 * 16, 3 * 16 + DISPLAY_H, "after Page Down")
    check_view(run.picture("end.png"), LAST_VIEW_X, 3 * 16 + DISPLAY_H, "after End")
    check_view(run.picture("pushed.png"), LAST_VIEW_X, 3 * 16 + DISPLAY_H, "after the push to the right")


def palette_beside_the_picture(example):
    make_picture(example.file("big.bmp"))
    script = Script().start().keys("END").screenshot("end.png")
    run = example.run(script.text(), arguments=["big.bmp"])
    example.check_normal_end(run)
    end = run.picture("end.png")
    wrong = []
    for i in range(256):
        point = (GRID_X - LAST_VIEW_X + (i % 16) * CELL + 3, GRID_Y + (i // 16) * CELL + 3)
        if not close(end.getpixel(point), palette_colour(i)):
            wrong.append((i, end.getpixel(point), palette_colour(i)))
    check(not wrong, f"palette cells not in the file's colours: {wrong[:3]}")


def refuses_a_missing_picture(example):
    for arguments, message in (([], "usage: viewer PICTURE.BMP"), (["none.bmp"], "viewer: no picture file none.bmp")):
        run = example.run("wait 5 ticks\n", arguments=arguments)
        check(run.exit_code == 2, f"{arguments}: exit code {run.exit_code}, not 2")
        check(message in run.errors, f"{arguments}: stderr {run.errors!r} does not say {message!r}")
        check(not run.exists("tandrel.log"), f"{arguments}: the framework started (tandrel.log written)")


def answers_version_and_help(example):
    """--version and --help are answered before anything starts; --help shows the keys."""
    version = example.run("wait 5 ticks\n", arguments=["--version"])
    check(version.exit_code == 0 and re.fullmatch(r"viewer \(Tandrel\) \d+\.\d+\.\d+\n", version.console),
          f"--version: exit code {version.exit_code}, {version.console!r}")
    help_run = example.run("wait 5 ticks\n", arguments=["--help"])
    check(help_run.exit_code == 0 and "Page Up and Page Down" in help_run.console,
          f"--help: exit code {help_run.exit_code}, {help_run.console[:200]!r}")
    check(not help_run.exists("tandrel.log"), "the framework started for --help")
