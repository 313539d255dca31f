#!/usr/bin/env python3
"""End-to-end tests of the example programs, headless.

    run.py EXAMPLE_BINARY CASE      runs one case; exit 0 when it passed
    run.py --list NAME              prints the case names of example NAME

The cases of example NAME are the functions "def CASE(example):" of NAME.py beside this file. An
example without such a file gets the one case `starts_and_ends`: it runs headless, shows a picture
and ends on Escape with the normal report. Every run is in a fresh temporary folder (the programs
read and write tandrel.ini, tandrel.log and their own files in the current folder), driven by an input
script that begins with a wait and ends with the keys that end the program.
"""
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = "/usr/bin/python3"


def ensure_pil():
    """PIL comes from Debian's python3-pil: an interpreter first in PATH (pyenv...) may lack it."""
    try:
        import PIL  # noqa: F401
    except ImportError:
        if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
            os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON] + sys.argv)
        sys.exit("e2e_examples: PIL is missing (install python3-pil)")


ensure_pil()
from PIL import Image  # noqa: E402

RUN_TIMEOUT_SECONDS = 40
PACE = "27000000"  # the window's pace: a pass lasts longer than a step of the script
HALT_REPORT = ". Tandrel: Halt. Zero ExitCode."
LOG_LINE = re.compile(r"^[ \d]\d\.[ \d]\d [ \d]\d:[ \d]\d:[ \d]\d (.*)$")


class CaseFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailed(message)


class Run:
    """One run of an example in its folder: exit code, console, stderr, and its files."""

    def __init__(self, folder, done):
        self.folder, self.exit_code = folder, done.returncode
        self.console, self.errors = done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")

    def path(self, name):
        return os.path.join(self.folder, name)

    def exists(self, name):
        return os.path.exists(self.path(name))

    def picture(self, name):
        check(self.exists(name), f"the script's picture {name} was not written")
        with Image.open(self.path(name)) as picture:
            return picture.convert("RGB")

    def log_texts(self):
        """The texts of tandrel.log's lines, without their time stamps."""
        check(self.exists("tandrel.log"), "tandrel.log was not written")
        with open(self.path("tandrel.log"), "rb") as file:
            lines = file.read().decode("cp866").split("\r\n")
        return [m.group(1) for m in (LOG_LINE.match(line) for line in lines) if m]

    def describe(self):
        log = self.log_texts() if self.exists("tandrel.log") else []
        return f"exit code {self.exit_code}\n    stderr: {self.errors!r}\n    log: {log!r}"


class Example:
    """The example under test and the folder of the current case."""

    def __init__(self, binary, folder):
        self.binary, self.folder, self.runs = binary, folder, []

    def file(self, name):
        return os.path.join(self.folder, name)

    def run(self, script, arguments=(), paced=True):
        """Runs the example with `script` (the text of an input script) and the arguments."""
        script_path = self.file("script.txt")
        with open(script_path, "w") as file:
            file.write(script)
        environment = dict(os.environ, TANDREL_DISPLAY="headless", TANDREL_SCRIPT=script_path,
                           TANDREL_SEED="0", TANDREL_PACE=PACE if paced else "0")
        for name in ("TANDREL_SCREENSHOT", "TANDREL_MOUSE", "TANDREL_WINDOWS", "TANDREL_LFB"):
            environment.pop(name, None)
        try:
            done = subprocess.run([self.binary, *arguments], cwd=self.folder, env=environment,
                                  capture_output=True, timeout=RUN_TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            raise CaseFailed(f"{os.path.basename(self.binary)} did not end within {RUN_TIMEOUT_SECONDS} s")
        run = Run(self.folder, done)
        self.runs.append(run)
        return run

    def check_normal_end(self, run):
        check(run.exit_code == 0, f"exit code {run.exit_code}, not 0")
        texts = run.log_texts()
        check(texts and texts[-1] == HALT_REPORT, f"the log does not end with the normal report: {texts[-3:]!r}")
        check(HALT_REPORT in run.console, "the console does not repeat the normal report")


class Script:
    """An input script built step by step, the pointer followed in display coordinates from the
    top-left corner, where start() puts it. The mouse driver moves one pixel per mickey."""

    def __init__(self):
        self.lines, self.x, self.y = [], 0, 0

    def start(self):
        self.lines += ["wait 5 ticks", "move -3000 -3000", "wait 3 frames"]
        return self

    def to(self, x, y):
        self.lines += [f"move {x - self.x} {y - self.y}", "wait 2 frames"]
        self.x, self.y = x, y
        return self

    def press(self):
        self.lines += ["press left", "wait 2 frames"]
        return self

    def release(self):
        self.lines += ["release left", "wait 2 frames"]
        return self

    def click(self, x, y):
        return self.to(x, y).press().release()

    def keys(self, *names):
        """The keys typed at once; a program takes one per poll, so the wait gives each its frame."""
        self.lines += [f"type {name}" for name in names] + [f"wait {len(names) + 3} frames"]
        return self

    def wait(self, count, unit="frames"):
        self.lines.append(f"wait {count} {unit}")
        return self

    def screenshot(self, name):
        self.lines.append(f"screenshot {name}")
        return self

    def text(self):
        return "\n".join(self.lines + ["type ESCAPE"]) + "\n"


def starts_and_ends(example):
    """Any example: it starts headless, draws something, and Escape ends it with the normal report."""
    run = example.run("wait 5 ticks\nwait 10 frames\nscreenshot shown.png\ntype ESCAPE\n")
    example.check_normal_end(run)
    colours = run.picture("shown.png").getcolors(maxcolors=1 << 16)
    check(colours is None or len(colours) > 1, "the example's picture is one colour")


# The case files import this module as "run": the same module, so that their CaseFailed is this one.
sys.modules.setdefault("run", sys.modules[__name__])


def cases_of(name):
    """The case functions of example NAME: its module's "def CASE(example):" functions, in order."""
    path = os.path.join(HERE, name + ".py")
    if not os.path.exists(path):
        return {"starts_and_ends": starts_and_ends}
    found = importlib.util.spec_from_file_location("e2e_example_" + name, path)
    module = importlib.util.module_from_spec(found)
    sys.path.insert(0, HERE)
    found.loader.exec_module(module)
    with open(path) as file:
        names = re.findall(r"^def ([a-z0-9_]+)\(example\):", file.read(), re.M)
    return {n: getattr(module, n) for n in names}


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--list":
        print("\n".join(cases_of(sys.argv[2])))
        return 0
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    binary, case = os.path.abspath(sys.argv[1]), sys.argv[2]
    name = os.path.basename(binary)
    cases = cases_of(name)
    if case not in cases:
        print(f"no case {case} for {name}; cases: {', '.join(cases)}", file=sys.stderr)
        return 2
    folder = tempfile.mkdtemp(prefix=f"e2e_{name}_{case}_")
    example = Example(binary, folder)
    try:
        cases[case](example)
    except CaseFailed as failure:
        print(f"FAILED {name} {case}: {failure}")
        for run in example.runs:
            print("    " + run.describe())
        print(f"    files kept in {folder}")
        return 1
    shutil.rmtree(folder)
    print(f"passed {name} {case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
