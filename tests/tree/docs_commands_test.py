#!/usr/bin/env python3
"""Every command that README.md and docs/*.md show still works.

    docs_commands_test.py SOURCE_DIR BUILD_DIR [--list]

Commands are the lines of the docs' code blocks (indented or fenced, without a language or as shell)
and the inline code that starts with a program of the tree (./build.sh, build/..., a .py or .sh
script), cut at "&&" and at a "#" comment. Each one is run, in a fresh folder, against the build:
"build/" stands for BUILD_DIR, "." and the paths of the source tree for the tree's, "./PROGRAM" for the built
program, and a file named by an environment setting is the text block shown before the command. A
command passes when it ends with exit code 0 (a test program also has to run at least one test, a
listing to print something). Inline code of a lone path names a file, not a command.

The few that cannot run here are in NOT_RUN, with why: they install, open a window, wait for a user or
run for minutes. For those the test checks that their program exists (and for ./build.sh that it
knows the subcommand). The environment settings a command sets must be known to the tree. --list
prints every command with what the test does with it.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

TIMEOUT_SECONDS = 120
KNOWN_TOOLS = ("cmake", "ctest", "python3", "sudo", "apt-get", "dpkg", "pkg-config", "git", "doxygen")
SHELL_LANGUAGES = ("", "sh", "bash", "shell", "console")
ASSIGNMENT = re.compile(r"^[A-Z][A-Z0-9_]*=")

# Commands not run, each with why, matched at the start of the command (after its settings).
NOT_RUN = [
    (r"\./build\.sh\b", "installs packages and builds the whole tree; CI runs ./build.sh test"),
    (r"(sudo|apt-get|dpkg)\b", "installs packages"),
    (r"cmake --install\b", "installs the package; the test install_example does it"),
    (r"cmake -S examples/|cmake --build hello-build\b", "builds against the installed package; install_example does it"),
    (r"hello-build/", "runs the example built against the package; install_example does it"),
    (r"build/bin/showcase\b", "runs until its user ends it; the e2e_showcase tests run it with scripts"),
    (r"build/bin/fpsbench\b", "opens a window and measures for ten seconds; e2e_window runs it"),
    (r"build/bench/", "a benchmark: minutes"),
    (r"bench/soak/soak\.py\b", "runs for minutes (ten by default)"),
    (r"tools/bench_figures\.py\b", "runs every benchmark"),
    (r"tests/e2e_window/run\.sh\b", "starts its own X server; the test e2e_window runs it"),
    (r"fuzz/", "builds and fuzzes for minutes"),
    (r"\.ci/run\b", "the whole CI run"),
    (r"emcmake\b|cmake --build hello-web\b", "builds for the web against a web install; e2e_web does it"),
]


def settings_and_words(text):
    """The NAME=VALUE settings that open a command, and its words after them."""
    words = shlex.split(text)
    settings = {}
    while words and ASSIGNMENT.match(words[0]):
        name, value = words.pop(0).split("=", 1)
        settings[name] = value
    return settings, words


class Command:
    def __init__(self, doc, line, text, script_before):
        self.doc, self.line, self.text = doc, line, text
        self.script_before = script_before  # the last text block before the command, or None
        self.settings, self.words = settings_and_words(text)

    def where(self):
        return f"{self.doc}:{self.line}: {self.text}"


def strip_comment(line):
    return re.sub(r"\s+#.*$", "", line).strip()


def looks_like_command(text, source, inline):
    """Whether `text` is a command: its program (after any settings) is one of the tree or a tool."""
    try:
        _, words = settings_and_words(text)
    except ValueError:
        return False
    if not words:
        return False
    program = words[0]
    if program in KNOWN_TOOLS:
        return not inline or len(words) > 1 and words[1].startswith("-")
    if program.endswith("/"):
        return False  # a folder
    if inline and len(words) == 1 and not program.startswith("./"):
        return False  # a file named in the text
    if program.endswith((".py", ".sh")) or program.startswith(("./", "build/bin/", "build/tests/", "build/bench/")):
        return True
    path = os.path.join(source, program)
    return "/" in program and os.path.isfile(path) and os.access(path, os.X_OK)


def commands_of(doc_path, source):
    """The commands one document shows."""
    found = []
    name = os.path.relpath(doc_path, source)
    with open(doc_path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    fence = None  # the language of the open fenced block, or None outside one
    block = []
    last_text_block = None
    previous_blank = True
    in_indented = False
    for number, line in enumerate(lines, start=1):
        if fence is not None:
            if line.startswith("```"):
                texts = [(n, strip_comment(l)) for n, l in block if strip_comment(l)]
                commands = [(n, t) for n, t in texts if looks_like_command(t, source, False)]
                if fence in SHELL_LANGUAGES:
                    for n, t in commands:
                        for part in t.split("&&"):
                            found.append(Command(name, n, part.strip(), last_text_block))
                    if not commands:
                        last_text_block = "\n".join(l for _, l in block) + "\n"
                fence = None
                block = []
            else:
                block.append((number, line))
            continue
        if line.startswith("```"):
            fence = line[3:].strip()
            continue
        indented = line.startswith("    ") and (previous_blank or in_indented)
        in_indented = indented
        previous_blank = line.strip() == ""
        if indented:
            text = strip_comment(line)
            if text and looks_like_command(text, source, False):
                for part in text.split("&&"):
                    found.append(Command(name, number, part.strip(), last_text_block))
            continue
        for span in re.findall(r"`([^`]+)`", line):
            if looks_like_command(span, source, True):
                found.append(Command(name, number, span.strip(), last_text_block))
    return found


def reason_not_run(command):
    rest = " ".join(command.words)
    for pattern, why in NOT_RUN:
        if re.match(pattern, rest):
            return why
    return None


def build_subcommands(source):
    with open(os.path.join(source, "build.sh")) as file:
        return set(re.findall(r"^\s+([a-z][a-z|-]*)\)", file.read(), re.M))


def tree_mentions(source, name):
    """Whether a setting's name occurs in the tree's code or build files (not only in the docs)."""
    for directory, folders, names in os.walk(source):
        folders[:] = [f for f in folders if not f.startswith((".", "build"))]
        for file_name in names:
            if file_name.endswith(".md"):
                continue
            path = os.path.join(directory, file_name)
            try:
                with open(path, encoding="utf-8", errors="ignore") as file:
                    if name in file.read():
                        return True
            except OSError:
                pass
    return False


def check_not_run(command, source, build):
    """The program of a command that is not run exists (and ./build.sh knows the subcommand)."""
    program = command.words[0]
    if program in KNOWN_TOOLS:
        return None if shutil.which(program) or program == "sudo" else f"{program} is not installed"
    if program == "./build.sh":
        wanted = command.words[1] if len(command.words) > 1 else "run"
        known = {s for label in build_subcommands(source) for s in label.split("|")}
        return None if wanted in known else f"./build.sh has no subcommand '{wanted}' ({', '.join(sorted(known))})"
    if program.startswith("hello-build/"):
        return None if os.path.isfile(os.path.join(source, "examples/hello/CMakeLists.txt")) else "no examples/hello"
    path = resolve(program, source, build)
    if not os.path.isfile(path):
        return f"{program} does not exist ({path})"
    if not os.access(path, os.X_OK):
        return f"{program} is not executable"
    return None


def resolve(word, source, build):
    """A word of a command as a path of this tree or of this build, or the word itself."""
    if word == ".":
        return source  # the docs' commands run at the top of the tree
    if word == "build" or word.startswith("build/"):
        return os.path.join(build, word[len("build/"):]) if word != "build" else build
    if word.startswith("./") and os.path.isfile(os.path.join(build, "bin", word[2:])):
        return os.path.join(build, "bin", word[2:])
    if "/" in word and os.path.exists(os.path.join(source, word)):
        return os.path.join(source, word)
    return word


def run(command, source, build):
    """Runs a command in a folder of its own; the failure as text, or None."""
    with tempfile.TemporaryDirectory(prefix="docs-command-") as folder:
        environment = dict(os.environ, TANDREL_DISPLAY="headless")
        for name, value in command.settings.items():
            if "/" not in value and "." in value and command.script_before is not None:
                with open(os.path.join(folder, value), "w") as file:
                    file.write(command.script_before)
            environment[name] = value
        arguments = [resolve(word, source, build) for word in command.words]
        try:
            done = subprocess.run(arguments, cwd=folder, env=environment, capture_output=True,
                                  timeout=TIMEOUT_SECONDS)
        except (OSError, subprocess.TimeoutExpired) as error:
            return str(error)
        output = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
        if done.returncode != 0:
            return f"exit code {done.returncode}:\n{output[-2000:]}"
        if any(a.startswith("--gtest_filter") for a in command.words):
            ran = re.search(r"\[==========\] (\d+) tests? from", output)
            if not ran or int(ran.group(1)) == 0:
                return f"the filter runs no test:\n{output[-2000:]}"
        if "--list" in command.words and not done.stdout.strip():
            return "the listing is empty"
        return None


def main(argv):
    if len(argv) not in (3, 4) or (len(argv) == 4 and argv[3] != "--list"):
        sys.exit(__doc__)
    source, build = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    docs = [os.path.join(source, "README.md")]
    docs += sorted(os.path.join(source, "docs", n) for n in os.listdir(os.path.join(source, "docs")) if n.endswith(".md"))
    commands = [c for doc in docs for c in commands_of(doc, source)]
    if not commands:
        sys.exit("docs_commands: no command found in the docs: the extraction is broken")
    failures = []
    for command in commands:
        why = reason_not_run(command)
        if len(argv) == 4:
            print(f"{'not run (' + why + ')' if why else 'run'}: {command.where()}")
            continue
        unknown = [n for n in command.settings if not tree_mentions(source, n)]
        failure = f"sets {', '.join(unknown)}, which nothing in the tree reads" if unknown else None
        if failure is None:
            failure = check_not_run(command, source, build) if why else run(command, source, build)
        print(f"{'FAIL' if failure else 'ok  '} {'checked' if why else 'ran'}: {command.where()}", flush=True)
        if failure:
            failures.append(f"{command.where()}\n    {failure}")
    if failures:
        print("\nCommands of the docs that fail:\n" + "\n".join(failures))
        print("\n(A command that cannot run here belongs in NOT_RUN of this script, with why.)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
