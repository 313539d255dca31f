"""paint end to end: drawing, the colour swatches, Save through the line input box, Clear, Load; and
the box's Escape and a file that is not there, which change nothing and end nothing."""
from PIL import Image

from run import Script, check

CANVAS = (8, 40, 632, 440)  # left, top, right and bottom excluded: 624 x 400
SAVE, LOAD, CLEAR = (40, 12), (110, 12), (180, 12)
YELLOW_SWATCH = (360, 12)   # the fifth swatch, colour 4
WHITE_INDEX, YELLOW_INDEX = 250, 4


def canvas_of(picture):
    return picture.crop(CANVAS)


def draw_save_load(example):
    """What is drawn is saved as an 8-bit BMP of the canvas with its palette, and loaded back the same
    after Clear."""
    script = (Script().start()
              .to(100, 100).press().to(300, 100).to(300, 200).release()            # white, thick
              .click(*YELLOW_SWATCH).to(280, 120).press().to(280, 200).release()   # yellow
              .to(*SAVE).screenshot("drawn.png").press().release()
              .keys("P", "I", "C", "PERIOD", "B", "M", "P", "RETURN")
              .click(*CLEAR).screenshot("cleared.png")
              .click(*LOAD).keys("RETURN").screenshot("loaded.png"))
    run = example.run(script.text())
    example.check_normal_end(run)
    texts = run.log_texts()
    check(": paint: saved pic.bmp" in texts, f"no save in the log: {texts!r}")
    check(": paint: loaded pic.bmp 624 x 400" in texts, f"no load of 624 x 400 in the log: {texts!r}")

    drawn = canvas_of(run.picture("drawn.png"))
    check(drawn.getpixel((200 - 8, 100 - 40)) != (0, 0, 0), "the white stroke is not on the canvas")
    r, g, b = drawn.getpixel((280 - 8, 160 - 40))
    check(r > 200 and g > 200 and b < 50, f"the yellow stroke is {r, g, b}, not yellow")
    check(canvas_of(run.picture("cleared.png")).getcolors() == [(624 * 400, (0, 0, 0))],
          "Clear left something on the canvas")
    check(canvas_of(run.picture("loaded.png")).tobytes() == drawn.tobytes(),
          "the loaded picture is not the canvas that was saved")

    with Image.open(run.path("pic.bmp")) as bmp:
        check(bmp.size == (624, 400) and bmp.mode == "P", f"pic.bmp is {bmp.size} {bmp.mode}, not 624 x 400 of 8 bits")
        check(bmp.getpixel((200 - 8, 100 - 40)) == WHITE_INDEX, "the white stroke is not colour 250 in the file")
        check(bmp.getpixel((280 - 8, 160 - 40)) == YELLOW_INDEX, "the yellow stroke is not colour 4 in the file")
        palette = bmp.getpalette()
        check(palette[3 * YELLOW_INDEX:3 * YELLOW_INDEX + 3] == [252, 252, 0],
              f"colour 4 of the file is {palette[12:15]}, not the DAC's 63, 63, 0 times 4")
        check(bmp.getpixel((500, 300)) == 0, "the canvas's empty part is not colour 0 in the file")


def box_escape_and_missing_file(example):
    """Escape in the Save box writes nothing and does not end the program; Load of a name that is not
    there draws nothing and goes on; Escape then ends it normally."""
    script = (Script().start()
              .to(200, 150).press().to(400, 150).release()
              .to(*SAVE).screenshot("before.png").press().release().keys("ESCAPE")
              .click(*LOAD).keys("N", "O", "N", "E", "RETURN")
              .to(*SAVE).screenshot("after.png"))
    run = example.run(script.text())
    example.check_normal_end(run)
    check(not run.exists("paint.bmp") and not run.exists("none"), "a file was written")
    texts = run.log_texts()
    check(not any("paint:" in t for t in texts), f"a save or load in the log: {texts!r}")
    check(canvas_of(run.picture("after.png")).tobytes() == canvas_of(run.picture("before.png")).tobytes(),
          "the canvas changed although nothing was saved or loaded")
