#!/usr/bin/env python3
"""Runs the benchmark programs and writes their time ratios into docs/TESTING.md.

    tools/bench_figures.py [BUILD_DIR] [--window] [--check]

Every program prints lines "time ratio <case> / <baseline> (above 1: slower): R (at most M: met)";
this collects them from one run of each program and replaces the table between the two marker lines
of docs/TESTING.md's benchmark section, so the figures there are always those of a run, never typed.
--window adds bench_window (it needs a display or xvfb-run); --check prints the table and leaves the
file alone. A program that fails (a self-check that found different bytes, say) stops the script with
its exit code and changes nothing.
"""
import datetime
import os
import pathlib
import platform
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DOC = ROOT / "docs" / "TESTING.md"
BEGIN = "<!-- bench figures: begin (written by tools/bench_figures.py) -->"
END = "<!-- bench figures: end -->"

# Program, extra arguments. Shorter repetitions than the programs' defaults keep a full run to a few
# minutes; the repetitions stay interleaved at random.
PROGRAMS = [
    ("bench_allegro", ["--benchmark_min_time=0.2"]),
    ("bench_present", ["--benchmark_min_time=0.1"]),
    ("bench_present_mmx", ["--benchmark_min_time=0.1"]),
    ("bench_drawing", ["--benchmark_min_time=0.1"]),
    ("bench_fpsbench", []),
    ("bench_bmp", ["--benchmark_repetitions=5"]),
    ("bench_framework", ["--benchmark_min_time=0.1"]),
]
WINDOW = ("bench_window", ["--benchmark_repetitions=3"])

LINE = re.compile(r"time ratio (\S+) / (\S+) \(above 1: slower\): ([0-9.]+)(?: \(at most ([0-9.]+): (met|NOT MET)\))?")


def run(build, name, arguments):
    program = build / "bench" / name
    if not program.exists():
        sys.exit(f"bench_figures: {program} is missing: build the benchmarks first")
    print(f"bench_figures: running {name} ...", file=sys.stderr, flush=True)
    result = subprocess.run([str(program), *arguments], capture_output=True, text=True, cwd=build)
    if result.returncode != 0:
        sys.stderr.write(result.stdout[-4000:] + result.stderr[-4000:])
        sys.exit(f"bench_figures: {name} failed with exit code {result.returncode}; docs unchanged")
    rows = []
    same = sum(1 for line in result.stdout.splitlines() if line.startswith("self-check") and "the same" in line)
    if same:
        rows.append((name, "self-check", "", str(same) + " pairs", "", "the same bytes"))
    for line in result.stdout.splitlines():
        m = LINE.search(line)
        if m:
            measured, baseline, ratio, limit, verdict = m.groups()
            rows.append((name, measured, baseline, ratio, limit or "", verdict or "reported"))
    return rows


def table(rows):
    out = [
        f"Measured {datetime.date.today().isoformat()} on {platform.machine()} with {os.cpu_count()} processors "
        "(medians of interleaved repetitions; time ratios, above 1: slower):",
        "",
        "| program | case / baseline | time ratio | at most | |",
        "|---|---|---|---|---|",
    ]
    for name, measured, baseline, ratio, limit, verdict in rows:
        case = f"`{measured}` / `{baseline}`" if baseline else measured
        out.append(f"| `{name}` | {case} | {ratio} | {limit} | {verdict} |")
    return "\n".join(out)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = pathlib.Path(args[0] if args else ROOT / "build").resolve()
    programs = PROGRAMS + ([WINDOW] if "--window" in sys.argv else [])
    rows = [row for name, arguments in programs for row in run(build, name, arguments)]
    text = table(rows)
    if "--check" in sys.argv:
        print(text)
        return
    doc = DOC.read_text()
    if BEGIN not in doc or END not in doc:
        sys.exit(f"bench_figures: {DOC} lacks the marker lines; nothing written")
    head, rest = doc.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    DOC.write_text(head + BEGIN + "\n" + text + "\n" + END + tail)
    print(text)


if __name__ == "__main__":
    main()
