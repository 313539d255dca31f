#!/usr/bin/env python3
"""End-to-end tests of the real showcase binary, headless.

    run.py SHOWCASE [CASE...]    runs the named cases (all without a name); exit 0 when all passed
    run.py --list                prints the case names

Every case runs the program in a fresh temporary folder (it reads and writes tandrel.ini,
tandrel.log and rr.bmp in the current folder), headless, under a timeout, driven by one of the input
scripts in scripts/, and then checks the exit code, the console, the files and the pictures the
script took. The scripts begin with a wait (so that the program has set up its keyboard and mouse)
and end with the keys that end the program.
"""
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "scripts")
SYSTEM_PYTHON = "/usr/bin/python3"


def ensure_pil():
    """PIL comes from Debian's python3-pil: an interpreter first in PATH (pyenv...) may lack it."""
    try:
        import PIL  # noqa: F401
    except ImportError:
        if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
        sys.exit("e2e_showcase: PIL is missing (install python3-pil)")


ensure_pil()
sys.path.insert(0, HERE)
from PIL import Image  # noqa: E402

import pictures  # noqa: E402

RUN_TIMEOUT_SECONDS = 30
PACE = "27000000"  # the window's: 640 x 480 bytes take 11 ms, longer than the script's 2 ms step
BMP_SIZE = 1433278  # 54 + 256 * 4 + 1400 * 1023
BMP_WIDTH, BMP_HEIGHT, BMP_LEFT, BMP_TOP = 1400, 1023, 10, 10
DISPLAY_WIDTH, DISPLAY_HEIGHT = 640, 480
HALT_REPORT = b". Tandrel: Halt. Zero ExitCode."
USER_HALT = b"Tandrel: User-halt signal detected..."
INI_SECTION_ONLY = b"[TandInfo]\r\n"
# Day and month, then hours, minutes and seconds, each right-aligned in two characters with a blank.
# Minutes and seconds may read 60 and hours 24 (the clock's own constants), so the ranges allow it.
TIME_STAMP = re.compile(rb"( [1-9]|[12]\d|3[01])\.( [1-9]|1[0-2]) ( \d|1\d|2[0-4]):( \d|[1-5]\d|60):( \d|[1-5]\d|60) ")
# ImageMagick's own convert (a stand-in of the same name may come first in PATH).
CONVERT = "/usr/bin/convert" if os.access("/usr/bin/convert", os.X_OK) else "convert"


RUNS = []  # the runs of the current case, described when it fails


class CaseFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailed(message)


class Run:
    """One run of the program in its own folder."""

    def __init__(self, folder, exit_code, console, errors):
        self.folder, self.exit_code, self.console, self.errors = folder, exit_code, console, errors

    def path(self, name):
        return os.path.join(self.folder, name)

    def exists(self, name):
        return os.path.exists(self.path(name))

    def read(self, name):
        with open(self.path(name), "rb") as file:
            return file.read()

    def picture(self, name):
        check(self.exists(name), f"the script's screenshot {name} was not written")
        return pictures.load_rgb(self.path(name))

    def log_texts(self):
        """The texts of tandrel.log, one per line, "" for an empty line; every line CR LF and stamped."""
        check(self.exists("tandrel.log"), "tandrel.log was not written")
        log = self.read("tandrel.log")
        check(log.endswith(b"\r\n"), f"tandrel.log does not end with CR LF: {log[-40:]!r}")
        lines = log[:-2].split(b"\r\n")
        texts = []
        for line in lines:
            check(b"\n" not in line and b"\r" not in line, f"a log line without CR LF: {line!r}")
            if line == b"":
                texts.append(b"")
                continue
            check(TIME_STAMP.match(line) is not None, f"log line without a dd.mm hh:mm:ss time stamp: {line!r}")
            texts.append(line[15:])
        return texts

    def describe(self):
        parts = [f"exit code {self.exit_code}", f"console: {self.console!r}"]
        if self.errors:
            parts.append(f"stderr: {self.errors!r}")
        if os.path.isfile(self.path("tandrel.log")):
            parts.append(f"tandrel.log: {self.read('tandrel.log')!r}")
        return "\n    ".join(parts)


def run_showcase(binary, script, folder, ini=None, prepare=None, paced=True, arguments=(), settings=None):
    """Runs showcase in folder with the script of scripts/ (or the one at a full path; None: no script),
    paced as the window is or unpaced, with further TANDREL_* settings (a value of None unsets it)."""
    if ini is not None:
        with open(os.path.join(folder, "tandrel.ini"), "wb") as file:
            file.write(ini)
    if prepare:
        prepare(folder)
    environment = dict(os.environ, TANDREL_DISPLAY="headless", TANDREL_SEED="0", TANDREL_PACE=PACE if paced else "0")
    if script is not None:
        environment["TANDREL_SCRIPT"] = os.path.join(SCRIPTS, script)
    for name in ("TANDREL_SCREENSHOT", "TANDREL_MOUSE", "TANDREL_WINDOWS", "TANDREL_LFB", "TANDREL_IDLE",
                 "TANDREL_RECORD") + (("TANDREL_SCRIPT",) if script is None else ()):
        environment.pop(name, None)
    for name, value in (settings or {}).items():
        if value is None:
            environment.pop(name, None)
        else:
            environment[name] = value
    try:
        done = subprocess.run([binary, *arguments], cwd=folder, env=environment, capture_output=True,
                              timeout=RUN_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired as timeout:
        raise CaseFailed(f"showcase did not end within {RUN_TIMEOUT_SECONDS} s with script {script}; "
                         f"console so far: {timeout.stdout!r}")
    run = Run(folder, done.returncode, done.stdout, done.stderr)
    RUNS.append(run)
    return run


def script_from_template(name, folder, **values):
    """The script of scripts/ with its {name} fields filled in, written into folder; its path."""
    with open(os.path.join(SCRIPTS, name)) as file:
        text = file.read().format(**values)
    path = os.path.join(folder, name)
    with open(path, "w") as file:
        file.write(text)
    return path


def ends_with_console_line(console, text):
    """Whether the console's last line is text after two empty lines (the host's line ends, LF)."""
    return re.search(b"\n\n" + re.escape(text) + rb"\n$", console) is not None


def check_halt_report(run, texts_before_report):
    """The log's lines before the report, then the report and its empty line; the console's last line."""
    texts = run.log_texts()
    expected = texts_before_report + [HALT_REPORT, b""]
    check(texts == expected, f"tandrel.log holds {texts!r}, not {expected!r}")
    check(ends_with_console_line(run.console, b"AddLog: " + HALT_REPORT),
          f"the console does not end with 'AddLog: {HALT_REPORT.decode()}' after two empty lines: {run.console!r}")


def start_up_texts(binary, compiler):
    return [b": Tandrel: Program file " + os.fsencode(os.path.realpath(binary)),
            b": Tandrel: Initial in protect mode.",
            b": Tandrel: Compiled by " + compiler + b"."]


def compiler_named(run):
    """The compiler named by the third start-up line (any non-empty name)."""
    texts = run.log_texts()
    check(len(texts) >= 3, f"tandrel.log has fewer than three lines: {texts!r}")
    found = re.fullmatch(rb": Tandrel: Compiled by (.+)\.", texts[2])
    check(found is not None, f"the third log line does not name the compiler: {texts[2]!r}")
    return found.group(1)


def check_bmp_written(run):
    check(run.exists("rr.bmp"), "rr.bmp was not written")
    size = os.path.getsize(run.path("rr.bmp"))
    check(size == BMP_SIZE, f"rr.bmp has {size} bytes, not {BMP_SIZE}")


def lit_colour(picture, box):
    colours = [entry for entry in picture.crop(box).getcolors(1 << 16) if entry[1] != (0, 0, 0)]
    check(colours, f"no lit pixel in {box}")
    return max(colours)[1]


def six_bit_to_eight(component):
    """The display's widening of a 6-bit DAC component, from the BMP's (component * 4)."""
    return (component // 4 * 255 + 31) // 63


def check_same_view(a, b, what):
    score = pictures.mismatch(a, b)
    check(score < pictures.SAME_VIEW_MISMATCH, f"{what}: the pictures differ in {score:.0%} of their lit pixels")


CASES = {}


def case(function):
    CASES[function.__name__] = function
    return function


# --- The normal end ---------------------------------------------------------------------------------

@case
def escape(binary, folder):
    """Escape ends the loop: exit code 0, rr.bmp of 1 433 278 bytes, the start-up lines and the report."""
    run = run_showcase(binary, "escape.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    check_halt_report(run, start_up_texts(binary, compiler_named(run)))
    check(re.fullmatch(b"\n\nAddLog: " + re.escape(HALT_REPORT) + rb"\n", run.console) is not None,
          f"the console holds more than the report: {run.console!r}")
    check_bmp_written(run)


@case
def escape_code(binary, folder):
    """Other keys leave the loop running; Ctrl with the left bracket (code 27) ends it like Escape."""
    run = run_showcase(binary, "escape_code.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    check(run.exists("still_running.png"), "the program ended on a key other than code 27")
    check_halt_report(run, start_up_texts(binary, compiler_named(run)))
    check_bmp_written(run)


@case
def ini_created(binary, folder):
    """Without tandrel.ini the defaults apply and the file is created with the section's header alone."""
    run = run_showcase(binary, "escape.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    check(run.exists("tandrel.ini"), "tandrel.ini was not created")
    content = run.read("tandrel.ini")
    check(content == INI_SECTION_ONLY, f"tandrel.ini holds {content!r}, not {INI_SECTION_ONLY!r}")
    check_halt_report(run, start_up_texts(binary, compiler_named(run)))


# --- Scrolling from the keyboard ---------------------------------------------------------------------

@case
def scroll_right(binary, folder):
    """Right Shift held: the picture moves left by at least the passes waited; the label moves with it."""
    run = run_showcase(binary, "scroll_right.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    before, held, released = run.picture("before.png"), run.picture("held.png"), run.picture("released.png")
    shift, score = pictures.best_shift(before, held, 300)
    check(score < pictures.SAME_VIEW_MISMATCH, f"the held picture is no horizontal scroll of the first ({score:.0%})")
    check(shift == 40, f"40 passes with right Shift held moved the picture by {shift} pixels")
    colour = lit_colour(before, (0, 0, 230, 32))
    label_before = pictures.colour_box(before, colour, (0, 0, 300, 32))
    label_held = pictures.colour_box(held, colour, (0, 0, 300, 32))
    check(label_before is not None and label_held is not None, "the 'Left Up' label is not at the top-left")
    check(label_held[2] == label_before[2] - shift,
          f"the label's right edge is at {label_held[2]}, not {label_before[2]} - {shift}")
    after_release, score = pictures.best_shift(held, released, 20)
    check(score < pictures.SAME_VIEW_MISMATCH and after_release <= 1,
          f"the view went on moving after right Shift came up ({after_release} pixels)")


@case
def scroll_left(binary, folder):
    """Both Shifts held cancel out; left Shift brings the view back and stops at column 0."""
    run = run_showcase(binary, "scroll_left.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    before, moved = run.picture("before.png"), run.picture("moved.png")
    both, back = run.picture("both.png"), run.picture("back.png")
    shift, score = pictures.best_shift(before, moved, 300)
    check(score < pictures.SAME_VIEW_MISMATCH and shift == 60,
          f"60 passes with right Shift held moved the view by {shift} pixels")
    both_shift, score = pictures.best_shift(moved, both, 20)
    check(score < pictures.SAME_VIEW_MISMATCH and both_shift <= 1,
          f"with both Shifts held the view moved by {both_shift} pixels")
    check_same_view(before, back, "left Shift held longer than the way back")
    colour = lit_colour(before, (0, 0, 230, 32))
    check(pictures.colour_box(back, colour, (0, 0, 300, 32)) == pictures.colour_box(before, colour, (0, 0, 300, 32)),
          "the 'Left Up' label is not back in its place")


@case
def scroll_clamp(binary, folder):
    """Right Shift held past the right end: the view stops with the virtual screen's right edge shown."""
    run = run_showcase(binary, "scroll_clamp.txt", folder, paced=False)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    before, right_end, still = run.picture("before.png"), run.picture("right_end.png"), run.picture("still_right_end.png")
    frame = pictures.most_common_colour(before, (0, 40, 1, DISPLAY_HEIGHT))  # the frame's left side
    check(frame != (0, 0, 0), "the frame's left side is black")
    edge = [right_end.getpixel((DISPLAY_WIDTH - 1, y)) for y in range(1, DISPLAY_HEIGHT)]
    check(all(pixel == frame for pixel in edge), "the display's last column is not the frame's right side")
    inner = [right_end.getpixel((DISPLAY_WIDTH - 2, y)) for y in range(1, DISPLAY_HEIGHT)]
    check(inner.count(frame) < len(inner) // 2, "the frame's right side is not in the display's last column alone")
    check(pictures.colour_box(right_end, lit_colour(before, (0, 0, 230, 32)), (300, 0, DISPLAY_WIDTH, 32)) is not None,
          "the 'Right Up' label is not at the top-right")
    check_same_view(right_end, still, "right Shift still held at the right end")


@case
def right_alt(binary, folder):
    """The mouse scrolls the view down; left Alt leaves it there; right Alt returns it to the top line."""
    run = run_showcase(binary, "right_alt.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    top, down = run.picture("top.png"), run.picture("down.png")
    left_alt, right_alt_held = run.picture("left_alt.png"), run.picture("right_alt.png")
    colour = lit_colour(top, (0, 0, 230, 32))
    label_top = pictures.colour_box(top, colour, (0, 0, 300, 40))
    check(label_top is not None, "no 'Left Up' label at the top-left")
    # Right Alt first: it must hold whether or not the pointer could move the view.
    check_same_view(top, right_alt_held, "right Alt held")
    check(pictures.colour_box(right_alt_held, colour, (0, 0, 300, 40)) == label_top,
          "with right Alt held the 'Left Up' label is not where it was at the start")
    shift, score = pictures.best_shift(top, down, DISPLAY_HEIGHT - 100, vertical=True)
    check(shift > 0 and score < pictures.SAME_VIEW_MISMATCH,
          f"the pointer pushed against the bottom edge did not scroll the view down (best shift {shift}, {score:.0%})")
    check_same_view(down, left_alt, "left Alt held")


# --- The mouse, the status panel and the trail --------------------------------------------------------

def dac_colour(red, green, blue):
    """A colour of the 6-bit DAC as the display shows it."""
    return tuple(six_bit_to_eight(component * 4) for component in (red, green, blue))


# The framework palette's signal colours (GetMaxColor - 4 to GetMaxColor) and its white (GetMaxColor - 5).
YELLOW, LIGHT_RED, GREEN, BLUE = dac_colour(63, 63, 0), dac_colour(63, 20, 20), dac_colour(0, 63, 0), dac_colour(15, 15, 63)
WHITE = dac_colour(63, 63, 63)
BLACK = (0, 0, 0)
PATTERN_GREY = dac_colour(127 * 63 // 250, 127 * 63 // 250, 127 * 63 // 250)  # GetMaxColor div 2 on the ramp
LABEL_GREY = dac_colour(63 * 63 // 250, 63 * 63 // 250, 63 * 63 // 250)  # GetMaxColor div 4
# The view at the bottom of the 2000 x 2000 virtual screen: the information panel's top (GetMaxY - 40)
# on the display.
VIEW_AT_BOTTOM = 2000 - DISPLAY_HEIGHT
PANEL_TOP = 1999 - 40 - VIEW_AT_BOTTOM
# Boxes of the keyboard picture, (x, y, half width, half height) from the panel's key table, in the
# order of the key numbers.
KEY_BOXES = [(18, 20, 2, 1), (14, 25, 1, 2), (19, 25, 1, 2), (8, 5, 1, 2), (13, 5, 1, 2),
             (18, 5, 1, 2), (4, 13, 3, 2), (6, 24, 1, 1), (1, 24, 1, 1), (2, 20, 2, 1)]
CAPS_LOCK_KEY, LEFT_SHIFT_KEY = 4, 9
# Colours a text of the paint trail or a random line has more than a few pixels of; the trail's
# points have consecutive colours, so a colour of the trail is on one point (or two that round alike).
MANY_PIXELS = 20


def short_copy(binary):
    """The program and its font copied to a short folder of their own: the information panel places the
    status panel right of the program's full path, so cases that find the panel on the display at
    column 0 must not depend on where the checkout lies. The caller removes the folder."""
    folder = tempfile.mkdtemp(prefix="tsc")
    copy = os.path.join(folder, "showcase")
    shutil.copy2(os.path.realpath(binary), copy)
    font = os.path.join(os.path.dirname(os.path.realpath(binary)), "cours16.fnt")
    if os.path.exists(font):
        shutil.copy2(font, folder)
    return copy


def panel_left(binary):
    """The status panel's left x: 5 right of the core's divider, which stands 20 right of the program's
    path (8 pixels a character) and never left of 224 with 256 colours."""
    divider = max(224, 8 * len(os.fsencode(os.path.realpath(binary))) + 20)
    left = divider + 5
    check(left + 134 < DISPLAY_WIDTH,
          f"the status panel (x {left} to {left + 134}) lies right of the view at column 0: the program's "
          f"path is too long for these cases")
    return left


def key_box(left, key):
    x, y, w, h = KEY_BOXES[key]
    cx, cy = left + 73 + x, PANEL_TOP + 10 + y
    return cx - w, cy - h, cx + w + 1, cy + h + 1  # PIL's box: right and bottom excluded


def box_colours(picture, box):
    return {colour for _, colour in picture.crop(box).getcolors(1 << 16)}


def arrow_box(picture):
    """Bounding box of the arrow cursor's colour (the palette's yellow outside Windows)."""
    return pictures.colour_box(picture, YELLOW, (0, 0, DISPLAY_WIDTH, DISPLAY_HEIGHT))


@case
def right_edge(binary, folder):
    """Resting against the right edge, motion to the right scrolls the view by as many pixels; motion
    back off the edge moves the cursor and scrolls nothing."""
    run = run_showcase(binary, "right_edge.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    at_edge, pushed_50, pushed_75 = run.picture("at_edge.png"), run.picture("pushed_50.png"), run.picture("pushed_75.png")
    off_edge = run.picture("off_edge.png")
    for before, after, motion in ((at_edge, pushed_50, 50), (pushed_50, pushed_75, 25), (pushed_75, off_edge, 0)):
        shift, score = pictures.best_shift(before, after, 300)
        check(score < pictures.SAME_VIEW_MISMATCH and shift == motion,
              f"a motion of {motion} mickeys {'against' if motion else 'off'} the right edge scrolled the view by "
              f"{shift} pixels ({score:.0%})")
    resting, away = arrow_box(pushed_75), arrow_box(off_edge)
    check(resting is not None and resting[0] == DISPLAY_WIDTH - 1 - 16,
          f"the cursor box is not against the right edge: the arrow lies in {resting}")
    check(away is not None and away[0] == resting[0] - 200,
          f"200 mickeys to the left moved the cursor from {resting} to {away}")


@case
def exit_button(binary, folder):
    """A click on the status panel's exit button: "Nyra: user exit." and the normal report, exit code 0,
    no rr.bmp; over the button the cursor is the white cross."""
    left = panel_left(binary)
    # From the left end of the bottom line (y 463) to the cursor box at (P + 106, 443): its inner square
    # lies inside the button from (P + 99, T) to (P + 129, T + 20).
    script = script_from_template("exit_button.txt", folder, button_dx=left + 106)
    run = run_showcase(binary, script, folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    over = run.picture("over_button.png")
    x, y = left + 106, PANEL_TOP + 4
    cross = [(x + i, y + i) for i in range(16)] + [(x + 15 - i, y + i) for i in range(16)]
    off = [point for point in cross if over.getpixel(point) != WHITE]
    check(not off, f"over the exit button the cursor is no white cross at ({x}, {y}): {off[:4]} are not white")
    user_exit = b"Nyra: user exit."
    check_halt_report(run, start_up_texts(binary, compiler_named(run)) + [user_exit])
    check(re.search(b"\n\nAddLog: " + re.escape(user_exit) + rb"\n", run.console) is not None,
          f"the console has no 'AddLog: {user_exit.decode()}' after two empty lines: {run.console!r}")
    check(not run.exists("rr.bmp"), "rr.bmp was written although the exit button ended the program")


def colour_counts(picture):
    return {colour: count for count, colour in picture.getcolors(1 << 24)}


@case
def trail_background(binary, folder):
    """With "S" (and "P" to draw a wall across the head's way) the trail walks over background only:
    nothing drawn in the earlier picture takes a trail colour later, and the head crosses the wall."""
    run = run_showcase(binary, "trail.txt", folder, ini=b"[TandInfo]\r\nOutWaitState=0\r\n", arguments=("S", "P"))
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    early, late = run.picture("early.png"), run.picture("late.png")
    wall_x, wall_top, wall_bottom = 150, 100, 430
    check(all(early.getpixel((wall_x, y)) != BLACK for y in range(wall_top, wall_bottom)),
          f"the wall drawn with the left button held is not at x {wall_x} from y {wall_top} to {wall_bottom}")
    early_counts, late_counts = colour_counts(early), colour_counts(late)
    width, height = early.size
    onto_drawing, new_trail_right = [], 0
    for y in range(height):
        for x in range(width):
            before, after = early.getpixel((x, y)), late.getpixel((x, y))
            if after == before or after == BLACK:
                continue  # unchanged, or the tail end erased
            trail_colour = late_counts[after] < MANY_PIXELS  # not a random line drawn meanwhile
            if before == BLACK:
                if trail_colour and x > wall_x + 1 and wall_top <= y < wall_bottom:
                    new_trail_right += 1
            elif early_counts[before] >= MANY_PIXELS and trail_colour:
                onto_drawing.append((x, y))
    check(not onto_drawing, f"trail colours over pixels drawn before: {len(onto_drawing)}, first at {onto_drawing[:4]}")
    check(new_trail_right >= 20, f"the trail did not cross the wall at x {wall_x} ({new_trail_right} new pixels right of it)")


def path_pixels(points):
    """The pixels of the straight horizontal and vertical segments joining points."""
    pixels = []
    for (x1, y1), (x2, y2) in zip(points, points[1:]):
        if x1 == x2:
            pixels += [(x1, y) for y in range(min(y1, y2), max(y1, y2) + 1)]
        else:
            pixels += [(x, y1) for x in range(min(x1, x2), max(x1, x2) + 1)]
    return pixels


PAINT_RUNS = [
    # (command line, whether the held button leaves the line)
    (("-", "P"), True),
    (("-", "p"), False),
    ((), False),
]


@case
def paint_trail(binary, folder):
    """A second argument "P": the held left button leaves a line along the pointer's path, one poll
    behind it; "p" or none: no line."""
    drawn_path = path_pixels([(150, 100), (150, 400), (300, 400)])
    after_release = path_pixels([(302, 400), (350, 400)])  # the last segment, reached after the release
    for number, (arguments, paints) in enumerate(PAINT_RUNS):
        subfolder = os.path.join(folder, str(number))
        os.mkdir(subfolder)
        run = run_showcase(binary, "paint.txt", subfolder, arguments=arguments)
        try:
            check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
            painted = run.picture("painted.png")
            lit = sum(painted.getpixel(point) != BLACK for point in drawn_path)
            if paints:
                check(lit == len(drawn_path), f"{len(drawn_path) - lit} of the path's {len(drawn_path)} pixels are black")
                late = [point for point in after_release if painted.getpixel(point) != BLACK]
                check(not late, f"a line after the button came up, at {late[:4]}")
            else:
                # The diagonal crosses the path once.
                check(lit <= 3, f"{lit} of the path's {len(drawn_path)} pixels are lit")
        except CaseFailed as failure:
            raise CaseFailed(f"with arguments {arguments}: {failure}") from None


@case
def panel_layout(binary, folder):
    """The panel at the bottom of the virtual screen: the clock, the keyboard picture, the memory figure,
    the exit button and the closing separator where the layout puts them."""
    run = run_showcase(binary, "panel.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    shown, later = run.picture("caps_on.png"), run.picture("later.png")
    left, top = panel_left(binary), PANEL_TOP
    # The clock: eight opaque 8 x 16 cells from (P, T + 5), green digits, ":" in the third and sixth.
    clock = (left, top + 5, left + 64, top + 21)
    green = pictures.colour_box(shown, GREEN, (left - 8, top, left + 72, top + 26))
    check(green is not None and clock[0] <= green[0] and green[2] <= clock[2] and clock[1] <= green[1] and
          green[3] <= clock[3] and green[2] - green[0] > 56, f"the clock's green is at {green}, not inside {clock}")
    cell = lambda picture, n: picture.crop((left + 8 * n, top + 5, left + 8 * n + 8, top + 21)).tobytes()
    check(cell(shown, 2) == cell(shown, 5) != cell(shown, 0) and box_colours(shown, clock) <= {GREEN, BLACK},
          "the clock does not read as hh:mm:ss in green")
    check(any(cell(shown, n) != cell(later, n) for n in (6, 7)), "the clock's seconds did not change in 25 ticks")
    # The keyboard picture: every key's box solid, nothing else around them.
    keys_area = (left + 70, top + 10, left + 97, top + 40)
    boxes = [key_box(left, key) for key in range(len(KEY_BOXES))]
    for key, box in enumerate(boxes):
        expected = GREEN if key == CAPS_LOCK_KEY else BLUE
        check(box_colours(shown, box) == {expected}, f"key {key}'s box {box} is not solid {expected}")
    extent = pictures.colour_box(shown, BLUE, keys_area)
    expected_extent = (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))
    check(extent == expected_extent, f"the keyboard picture spans {extent}, not {expected_extent}")
    # The memory figure: a label on a bar of GetMaxColor div 4, eight pixels high around T + 30,
    # at most "nnnnn Mb" wide, with white text.
    bar = pictures.colour_box(shown, LABEL_GREY, (left, top + 22, left + 72, top + 40))
    check(bar is not None and bar[:2] == (left + 5, top + 26) and bar[3] == top + 35 and 48 <= bar[2] - bar[0] <= 65,
          f"the memory label's bar is at {bar}, not from ({left + 5}, {top + 26}) 8 lines high")
    check(WHITE in box_colours(shown, bar), "the memory label's bar holds no white text")
    # The exit button: a light red frame, the grey pattern inside, the caption "X" centred.
    frame = [(x, top) for x in range(left + 99, left + 130)] + [(x, top + 20) for x in range(left + 99, left + 130)]
    frame += [(left + 99, y) for y in range(top, top + 21)] + [(left + 129, y) for y in range(top, top + 21)]
    off = [point for point in frame if shown.getpixel(point) != LIGHT_RED]
    check(not off, f"the exit button's frame is not light red at {off[:4]}")
    check(PATTERN_GREY in box_colours(shown, (left + 100, top + 1, left + 129, top + 20)),
          "the exit button holds no pattern in GetMaxColor div 2")
    caption = pictures.colour_box(shown, LIGHT_RED, (left + 100, top + 1, left + 129, top + 20))
    check(caption is not None and left + 110 <= caption[0] and caption[2] <= left + 118 and top + 2 <= caption[1],
          f"the caption's light red is at {caption}, not in the cell from ({left + 110}, {top + 2})")
    separator = [shown.getpixel((left + 134, y)) for y in range(top, DISPLAY_HEIGHT - 5)]
    check(all(pixel == WHITE for pixel in separator), f"no white separator at x {left + 134}")


@case
def panel_keys(binary, folder):
    """The keyboard picture: not drawn while the flags stay 0; two passes after Caps Lock goes down its
    box is light red, after it comes up green (the lock on); left Shift held lights its box."""
    run = run_showcase(binary, "panel.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    left = panel_left(binary)
    boxes = [key_box(left, key) for key in range(len(KEY_BOXES))]
    check(all(box_colours(run.picture("no_keys.png"), box) == {BLACK} for box in boxes),
          "the keyboard picture was drawn before any flag changed")
    states = [("caps_held.png", {CAPS_LOCK_KEY: LIGHT_RED}), ("caps_on.png", {CAPS_LOCK_KEY: GREEN}),
              ("shift_held.png", {CAPS_LOCK_KEY: GREEN, LEFT_SHIFT_KEY: LIGHT_RED}),
              ("shift_up.png", {CAPS_LOCK_KEY: GREEN})]
    for name, lit in states:
        picture = run.picture(name)
        colours = [box_colours(picture, box) for box in boxes]
        expected = [{lit.get(key, BLUE)} for key in range(len(boxes))]
        check(colours == expected, f"{name}: the keys show {colours}, not {expected}")


# --- Other ends ----------------------------------------------------------------------------------------

@case
def user_halt(binary, folder):
    """Ctrl with right Shift: the user-halt message, the normal report, exit code 0, no rr.bmp."""
    run = run_showcase(binary, "user_halt.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    check_halt_report(run, start_up_texts(binary, compiler_named(run)) + [USER_HALT])
    check(re.search(b"\n\nAddLog: " + re.escape(USER_HALT) + rb"\n", run.console) is not None,
          f"the console has no 'AddLog: {USER_HALT.decode()}' after two empty lines: {run.console!r}")
    check(not run.exists("rr.bmp"), "rr.bmp was written although the program was halted")


@case
def log_unopenable(binary, folder):
    """tandrel.log is a folder (access denied, 5): the console says so and the exit code is 255."""
    run = run_showcase(binary, "halt_keys.txt", folder, prepare=lambda f: os.mkdir(os.path.join(f, "tandrel.log")))
    check(run.exit_code == 255, f"exit code {run.exit_code}, not 255")
    # The first message fails, then the exit report fails the same way: the line may come twice.
    error_line = rb"\n\nError # 5 at time open log file\.\.\.\n"
    check(re.fullmatch(b"(" + error_line + b")+", run.console) is not None,
          f"the console holds more or less than 'Error # 5 at time open log file...' after two empty lines: "
          f"{run.console!r}")
    check(os.path.isdir(run.path("tandrel.log")) and not os.listdir(run.path("tandrel.log")),
          "the folder in tandrel.log's place was changed")
    check(not run.exists("rr.bmp"), "rr.bmp was written although the log could not be opened")


# --- Configured modes ----------------------------------------------------------------------------------

@case
def sixteen_colours(binary, folder):
    """A 16-colour mode: no virtual screen; the information panel is drawn on the display itself."""
    run = run_showcase(binary, "panel_on_display.txt", folder, ini=b"[TandInfo]\r\nGrDriverFPC=13\r\n")
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    check_halt_report(run, start_up_texts(binary, compiler_named(run)) + [USER_HALT])
    display = run.picture("display.png")
    check(display.size == (DISPLAY_WIDTH, DISPLAY_HEIGHT), f"the display is {display.size}")
    frame = display.getpixel((0, DISPLAY_HEIGHT // 2))
    check(frame != (0, 0, 0), "the display's left column is black: no frame at the display's edge")
    panel_y = DISPLAY_HEIGHT - 41
    # 176 with 16 colours, moved right of a wider program path (8 pixels a character).
    divider_x = max(176, 8 * len(os.fsencode(os.path.realpath(binary))) + 20)
    lines = {
        "frame's top": [(x, 0) for x in range(DISPLAY_WIDTH)],
        "frame's bottom": [(x, DISPLAY_HEIGHT - 1) for x in range(DISPLAY_WIDTH)],
        "frame's left": [(0, y) for y in range(DISPLAY_HEIGHT)],
        "frame's right": [(DISPLAY_WIDTH - 1, y) for y in range(DISPLAY_HEIGHT)],
        "separator above the panel": [(x, panel_y - 5) for x in range(DISPLAY_WIDTH)],
        f"divider at x {divider_x}": [(divider_x, y) for y in range(panel_y, DISPLAY_HEIGHT - 5)],
    }
    for name, points in lines.items():
        wrong = [point for point in points if display.getpixel(point) != frame]
        check(not wrong, f"the {name} line is not on the display: {len(wrong)} pixels off, first at {wrong[:3]}")
    size_text = pictures.colour_box(display, frame, (10, panel_y, 100, panel_y + 8))
    check(size_text is not None and size_text[2] - size_text[0] > 60,
          f"no '640 x 480' text at (10, {panel_y}) on the display: {size_text}")
    colours_text = pictures.colour_box(display, frame, (10, panel_y + 15, 100, panel_y + 23))
    # Nine characters, "16 colors", where 256 colours would write ten.
    check(colours_text is not None and 64 < colours_text[2] - colours_text[0] <= 72,
          f"no '16 colors' text at (10, {panel_y + 15}) on the display: {colours_text}")


BAD_MODES = [
    # (tandrel.ini, the Graph library's text for the refusal)
    (b"[TandInfo]\r\nGrModeFPC=29999\r\n", b"Invalid graphics mode for selected driver"),
    (b"[TandInfo]\r\nGrDriverFPC=16\r\n", b"Graphics hardware not detected"),
]


@case
def bad_mode(binary, folder):
    """A mode the display cannot show: the InitGraph message, exit code 0, no further start-up lines."""
    for number, (ini, graph_text) in enumerate(BAD_MODES):
        subfolder = os.path.join(folder, str(number))
        os.mkdir(subfolder)
        run = run_showcase(binary, "halt_keys.txt", subfolder, ini=ini)
        message = b"Tandrel: InitGraph: Graphics error: " + graph_text + b"."
        try:
            check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
            check_halt_report(run, [message])
            check(re.search(b"\n\nAddLog: " + re.escape(message) + rb"\n", run.console) is not None,
                  f"the console has no 'AddLog: {message.decode()}' after two empty lines: {run.console!r}")
            check(not run.exists("rr.bmp"), "rr.bmp was written")
        except CaseFailed as failure:
            raise CaseFailed(f"with {ini!r}: {failure}") from None


# --- The BMP file --------------------------------------------------------------------------------------

@case
def bmp_pixels(binary, folder):
    """rr.bmp read by ImageMagick and PIL: 1400 x 1023, 8-bit palette, the pixels the display showed."""
    run = run_showcase(binary, "bmp_pixels.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    check_bmp_written(run)
    header = run.read("rr.bmp")[:54]
    (signature, file_size, reserved, offset, info_size, width, height, planes, bits, compression,
     image_size) = struct.unpack("<2sIIIIiiHHII", header[:38])
    check((signature, file_size, reserved, offset, info_size) == (b"BM", BMP_SIZE, 0, 1078, 40),
          f"file header {(signature, file_size, reserved, offset, info_size)}")
    check((width, height, planes, bits, compression, image_size) == (BMP_WIDTH, BMP_HEIGHT, 1, 8, 0, 1432200),
          f"information header {(width, height, planes, bits, compression, image_size)}")

    identified = subprocess.run(["identify", "-format", "%w %h %z %r %m", run.path("rr.bmp")],
                                capture_output=True, text=True)
    check(identified.returncode == 0, f"ImageMagick cannot read rr.bmp: {identified.stderr}")
    check(identified.stdout.split()[:4] == ["1400", "1023", "8", "PseudoClass"],
          f"ImageMagick reads rr.bmp as {identified.stdout!r}, not a 1400 x 1023 8-bit palette picture")
    with Image.open(run.path("rr.bmp")) as bmp:
        bmp.load()
    check(bmp.format == "BMP" and bmp.mode == "P" and bmp.size == (BMP_WIDTH, BMP_HEIGHT),
          f"PIL reads rr.bmp as {bmp.format} {bmp.mode} {bmp.size}")
    subprocess.run([CONVERT, run.path("rr.bmp"), run.path("imagemagick.png")], check=True)
    check(pictures.mismatch(pictures.load_rgb(run.path("imagemagick.png")), bmp.convert("RGB")) == 0,
          "ImageMagick and PIL read different pixels from rr.bmp")

    palette = bmp.getpalette()
    check(all(component % 4 == 0 for component in palette), "palette components that are not multiples of 4")
    shown = bmp.copy()
    shown.putpalette([six_bit_to_eight(component) for component in palette])
    width, height = DISPLAY_WIDTH - BMP_LEFT, DISPLAY_HEIGHT - BMP_TOP
    from_bmp = shown.crop((0, 0, width, height)).convert("RGB")
    from_display = run.picture("display.png").crop((BMP_LEFT, BMP_TOP, DISPLAY_WIDTH, DISPLAY_HEIGHT))
    differing = [(x, y) for y in range(height) for x in range(width)
                 if from_bmp.getpixel((x, y)) != from_display.getpixel((x, y))]
    # One more pass may run between the picture and the key, and draw one random line (one colour).
    new_colours = {from_bmp.getpixel(point) for point in differing}
    check(len(differing) <= 800 and len(new_colours) <= 1,
          f"rr.bmp's top-left part differs from the display's ({BMP_LEFT},{BMP_TOP})-(639,479) in "
          f"{len(differing)} pixels, first at {differing[:3]}")


# --- Ends without input, frames, the display, the options ------------------------------------------

IDLE_EXIT_CODE = 254
IDLE_MESSAGE = re.compile(rb"tandrel: headless and out of input, the program waited (\d+) s for ([^;]+);")


def check_idle_end(run, seconds, waited_for, exit_code, report):
    """Ended by itself: the idle line on stderr naming what it waited for, the log's notice and report."""
    check(run.exit_code == exit_code, f"exit code {run.exit_code}, not {exit_code}")
    found = IDLE_MESSAGE.search(run.errors)
    check(found is not None, f"no idle message on stderr: {run.errors!r}")
    check(found.groups() == (str(seconds).encode(), waited_for),
          f"the idle message names {found.groups()!r}, not {seconds} s and {waited_for!r}")
    texts = run.log_texts()
    check(texts[-3:] == [b": Tandrel: headless and out of input, waited " + str(seconds).encode() + b" s for " +
                         waited_for + b"...", report, b""], f"the log ends with {texts[-3:]!r}")


@case
def idle_ends(binary, folder):
    """Headless and out of input, a program that waits for a key ends by itself: with no script (the
    default wait), after a script that ends early, and on the error screen of a missing font."""
    no_font = b"[TandInfo]\r\nFontName=missing.fnt\r\n"
    runs = [
        # (script, tandrel.ini, TANDREL_IDLE, what it waited for, exit code, report)
        (None, None, None, b"a key or the mouse", IDLE_EXIT_CODE, b". Tandrel: Unknow # 254 at $00000000."),
        ("ends_early.txt", None, "1", b"a key or the mouse", IDLE_EXIT_CODE, b". Tandrel: Unknow # 254 at $00000000."),
        (None, no_font, "1", b"the error screen's answer (Ctrl + right Shift)", 2, None),
    ]
    for number, (script, ini, idle, waited_for, exit_code, report) in enumerate(runs):
        subfolder = os.path.join(folder, str(number))
        os.mkdir(subfolder)
        run = run_showcase(binary, script, subfolder, ini=ini, paced=False, settings={"TANDREL_IDLE": idle})
        if report is None:  # the pending error's own report: file not found, at the font's load
            report = run.log_texts()[-2] if len(run.log_texts()) >= 2 else b""
            check(report.startswith(b". Tandrel: DOS error: File not found at $"), f"the report is {report!r}")
            check(b"Runtime error 2 at $" in run.console, f"no run-time error line on the console: {run.console!r}")
        check_idle_end(run, 5 if idle is None else int(idle), waited_for, exit_code, report)


@case
def frames_are_passes(binary, folder):
    """Right Shift held for "wait N frames" scrolls N pixels, unpaced; a wait in frames passes in a
    16-colour mode too, where nothing is presented from a virtual screen."""
    for frames in (10, 100):
        subfolder = os.path.join(folder, str(frames))
        os.mkdir(subfolder)
        script = script_from_template("frames.txt", subfolder, frames=frames)
        run = run_showcase(binary, script, subfolder, paced=False)
        check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
        shift, score = pictures.best_shift(run.picture("before.png"), run.picture("after.png"), frames + 60)
        check(score < pictures.SAME_VIEW_MISMATCH and shift == frames,
              f"right Shift held for {frames} frames scrolled {shift} pixels")
    subfolder = os.path.join(folder, "16")
    os.mkdir(subfolder)
    run = run_showcase(binary, "frames_16.txt", subfolder, ini=b"[TandInfo]\r\nGrDriverFPC=13\r\n", paced=False,
                       settings={"TANDREL_IDLE": "0"})
    check(run.exit_code == 0 and run.exists("after_frames.png"),
          f"in 16 colours the wait in frames did not pass: exit code {run.exit_code}")


@case
def display_refused(binary, folder):
    """TANDREL_DISPLAY=window without a display: one message, exit code 255, nothing written."""
    run = run_showcase(binary, "escape.txt", folder,
                       settings={"TANDREL_DISPLAY": "window", "DISPLAY": None, "WAYLAND_DISPLAY": None})
    check(run.exit_code == 255, f"exit code {run.exit_code}, not 255")
    check(re.fullmatch(rb"tandrel: TANDREL_DISPLAY=window, but no window can open: [^\n]+\n", run.errors) is not None,
          f"stderr holds {run.errors!r}")
    check(os.listdir(folder) == [], f"files were written: {os.listdir(folder)}")


@case
def help_and_version(binary, folder):
    """--help and --version of both programs, without a display: their text on stdout, exit code 0,
    nothing written."""
    fpsbench = os.path.join(os.path.dirname(os.path.realpath(sys.argv[1])), "fpsbench")
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    for program in (binary, fpsbench):
        name = os.path.basename(program).encode()
        for option, expected in (("--help", [b"Usage: " + name, b"TANDREL_SCRIPT", b"Alt+Enter", b"tandrel.log"]),
                                 ("--version", [name + b" (Tandrel) "])):
            done = subprocess.run([program, option], cwd=folder, env=environment, capture_output=True,
                                  timeout=RUN_TIMEOUT_SECONDS)
            check(done.returncode == 0, f"{name.decode()} {option}: exit code {done.returncode}")
            missing = [text for text in expected if text not in done.stdout]
            check(not missing, f"{name.decode()} {option} does not say {missing!r}: {done.stdout!r}")
            check(done.stderr == b"" and os.listdir(folder) == [],
                  f"{name.decode()} {option} wrote {done.stderr!r} and {os.listdir(folder)}")
    check(re.fullmatch(rb"showcase \(Tandrel\) \d+\.\d+\.\d+\n",
                       subprocess.run([binary, "--version"], capture_output=True).stdout) is not None,
          "showcase --version is not one line 'showcase (Tandrel) X.Y.Z'")


SIGNALS = [(signal.SIGINT, "SIGINT", 130), (signal.SIGTERM, "SIGTERM", 143), (signal.SIGHUP, "SIGHUP", 129)]


@case
def signals(binary, folder):
    """SIGINT, SIGTERM and SIGHUP end a running program through its exit procedures: the notice and
    the report in the log, the shell's exit codes."""
    for number, name, code in SIGNALS:
        subfolder = os.path.join(folder, name)
        os.mkdir(subfolder)
        environment = dict(os.environ, TANDREL_DISPLAY="headless", TANDREL_IDLE="0")
        environment.pop("TANDREL_SCRIPT", None)
        program = subprocess.Popen([binary], cwd=subfolder, env=environment, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        log = os.path.join(subfolder, "tandrel.log")
        for _ in range(100):  # until the start-up is done
            if os.path.exists(log) and open(log, "rb").read().count(b"\r\n") >= 3:
                break
            time.sleep(0.05)
        program.send_signal(number)
        console, errors = program.communicate(timeout=RUN_TIMEOUT_SECONDS)
        run = Run(subfolder, program.returncode, console, errors)
        RUNS.append(run)
        check(run.exit_code == code, f"{name}: exit code {run.exit_code}, not {code}")
        texts = run.log_texts()
        check(texts[-3] == b": Tandrel: " + name.encode() + b" signal received..." and
              texts[-2].startswith(b". Tandrel: ") and texts[-2].endswith(str(code).encode() + b" at $00000000."),
              f"{name}: the log ends with {texts[-3:]!r}")
        check(name.encode() in errors, f"{name}: stderr does not name the signal: {errors!r}")


def main(argv):
    if argv[1:] == ["--list"]:
        print("\n".join(CASES))
        return 0
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    names = argv[2:] or list(CASES)
    unknown = [name for name in names if name not in CASES]
    if unknown:
        print(f"e2e_showcase: unknown case {', '.join(unknown)} (cases: {', '.join(CASES)})", file=sys.stderr)
        return 2
    binary = short_copy(os.path.abspath(argv[1]))
    failed = []
    for name in names:
        RUNS.clear()
        folder = tempfile.mkdtemp(prefix=f"tandrel-showcase-{name}.")
        try:
            CASES[name](binary, folder)
            print(f"e2e_showcase {name}: passed")
        except CaseFailed as failure:
            failed.append(name)
            print(f"e2e_showcase {name}: FAILED: {failure}")
            for run in RUNS:
                print("    " + run.describe())
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(os.path.dirname(binary), ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
