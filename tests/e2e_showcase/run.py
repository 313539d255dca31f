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
import struct
import subprocess
import sys
import tempfile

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


def run_showcase(binary, script, folder, ini=None, prepare=None, paced=True):
    """Runs showcase in folder. Paced, a pass lasts longer than a step of the script, so that a wait of
    N frames is N passes exactly; unpaced, many passes may run between two steps."""
    if ini is not None:
        with open(os.path.join(folder, "tandrel.ini"), "wb") as file:
            file.write(ini)
    if prepare:
        prepare(folder)
    environment = dict(os.environ, TANDREL_DISPLAY="headless", TANDREL_SCRIPT=os.path.join(SCRIPTS, script),
                       TANDREL_SEED="0", TANDREL_PACE=PACE if paced else "0")
    for name in ("TANDREL_SCREENSHOT", "TANDREL_MOUSE", "TANDREL_WINDOWS", "TANDREL_LFB"):
        environment.pop(name, None)
    try:
        done = subprocess.run([binary], cwd=folder, env=environment, capture_output=True,
                              timeout=RUN_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired as timeout:
        raise CaseFailed(f"showcase did not end within {RUN_TIMEOUT_SECONDS} s with script {script}; "
                         f"console so far: {timeout.stdout!r}")
    run = Run(folder, done.returncode, done.stdout, done.stderr)
    RUNS.append(run)
    return run


def ends_with_console_line(console, text):
    """Whether the console's last line is text after two empty lines (CR LF CR LF)."""
    return re.search(b"\r\n\r\n" + re.escape(text) + rb"\r?\n$", console) is not None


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
    check(re.fullmatch(b"\r\n\r\nAddLog: " + re.escape(HALT_REPORT) + rb"\r?\n", run.console) is not None,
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
    check(shift in (40, 41), f"40 passes with right Shift held moved the picture by {shift} pixels")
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
    check(score < pictures.SAME_VIEW_MISMATCH and shift in (60, 61),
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


# --- Other ends ----------------------------------------------------------------------------------------

@case
def user_halt(binary, folder):
    """Ctrl with right Shift: the user-halt message, the normal report, exit code 0, no rr.bmp."""
    run = run_showcase(binary, "user_halt.txt", folder)
    check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
    check_halt_report(run, start_up_texts(binary, compiler_named(run)) + [USER_HALT])
    check(re.search(b"\r\n\r\nAddLog: " + re.escape(USER_HALT) + rb"\r?\n", run.console) is not None,
          f"the console has no 'AddLog: {USER_HALT.decode()}' after two empty lines: {run.console!r}")
    check(not run.exists("rr.bmp"), "rr.bmp was written although the program was halted")


@case
def log_unopenable(binary, folder):
    """tandrel.log is a folder (access denied, 5): the console says so and the exit code is 255."""
    run = run_showcase(binary, "halt_keys.txt", folder, prepare=lambda f: os.mkdir(os.path.join(f, "tandrel.log")))
    check(run.exit_code == 255, f"exit code {run.exit_code}, not 255")
    # The first message fails, then the exit report fails the same way: the line may come twice.
    error_line = rb"\r\n\r\nError # 5 at time open log file\.\.\.\r?\n"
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
            check(re.search(b"\r\n\r\nAddLog: " + re.escape(message) + rb"\r?\n", run.console) is not None,
                  f"the console has no 'AddLog: {message.decode()}' after two empty lines: {run.console!r}")
            check(not run.exists("rr.bmp"), "rr.bmp was written")
        except CaseFailed as failure:
            raise CaseFailed(f"with {ini!r}: {failure}") from None


# --- The BMP file --------------------------------------------------------------------------------------

def six_bit_to_eight(component):
    """The display's widening of a 6-bit DAC component, from the BMP's (component * 4)."""
    return (component // 4 * 255 + 31) // 63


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


def main(argv):
    if argv[1:] == ["--list"]:
        print("\n".join(CASES))
        return 0
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(argv[1])
    names = argv[2:] or list(CASES)
    unknown = [name for name in names if name not in CASES]
    if unknown:
        print(f"e2e_showcase: unknown case {', '.join(unknown)} (cases: {', '.join(CASES)})", file=sys.stderr)
        return 2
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
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
