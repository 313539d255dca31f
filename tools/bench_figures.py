#!/usr/bin/env python3
"""Runs the benchmark programs in several processes and writes their time ratios into docs/TESTING.md.

    tools/bench_figures.py [BUILD_DIR] [--window] [--check] [--processes=N] [--only=NAME,...]

Every program prints lines "time ratio <case> / <baseline> (above 1: slower): R (at most M: met)",
each the ratio of the medians of its interleaved repetitions. One process's figure does not hold on a
shared machine, so every program runs in N processes (5 unless told, never fewer), the programs taking
turns (round 1 of each, then round 2, ...) so that a slow spell of the machine falls on all of them;
each ratio is then the median over the processes, with its range (the lowest and highest process).
A target counts as met only where that median meets it. The table replaces the one between the two
marker lines of docs/TESTING.md's benchmark section, so the figures there are always those of a run,
never typed. --window adds bench_window (it needs a display or xvfb-run); --check prints the table
and leaves the file alone; --only runs the named programs alone. A program that fails (a self-check
that found different bytes, say) stops the script with its exit code and changes nothing.
"""
import datetime
import os
import pathlib
import platform
import re
import statistics
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DOC = ROOT / "docs" / "TESTING.md"
BEGIN = "<!-- bench figures: begin (written by tools/bench_figures.py) -->"
END = "<!-- bench figures: end -->"

# Program, extra arguments. Shorter runs than the programs' defaults keep a full run of every process
# to a quarter of an hour; the repetitions in each process stay interleaved at random. Programs that are
# not built (bench_allegro without Allegro, say) are left out.
PROGRAMS = [
    ("bench_allegro", ["--benchmark_min_time=0.1", "--benchmark_repetitions=5"]),
    ("bench_present", ["--benchmark_min_time=0.1", "--benchmark_repetitions=5"]),
    ("bench_present_mmx", ["--benchmark_min_time=0.1", "--benchmark_repetitions=5"]),
    ("bench_drawing", ["--benchmark_min_time=0.1", "--benchmark_repetitions=5"]),
    ("bench_shapes", ["--benchmark_min_time=0.1", "--benchmark_repetitions=5"]),
    ("bench_curves", ["--benchmark_min_time=0.1", "--benchmark_repetitions=5"]),
    ("bench_text", ["--benchmark_min_time=0.1", "--benchmark_repetitions=5"]),
    ("bench_fpsbench", ["--benchmark_repetitions=2"]),
    ("bench_bmp", ["--benchmark_repetitions=5"]),
    ("bench_framework", ["--benchmark_min_time=0.1", "--benchmark_repetitions=5"]),
]
WINDOW = ("bench_window", ["--benchmark_repetitions=3"])
LEAST_PROCESSES = 5

LINE = re.compile(r"time ratio (\S+) / (\S+) \(above 1: slower\): ([0-9.]+)(?: \(at most ([0-9.]+): (met|NOT MET)\))?")


def run(build, name, arguments):
    """One process of one program: its self-check line (if any) and its ratios."""
    program = build / "bench" / name
    print(f"bench_figures: running {name} ...", file=sys.stderr, flush=True)
    result = subprocess.run([str(program), *arguments], capture_output=True, text=True, cwd=build)
    if result.returncode != 0:
        sys.stderr.write(result.stdout[-4000:] + result.stderr[-4000:])
        sys.exit(f"bench_figures: {name} failed with exit code {result.returncode}; docs unchanged")
    same = sum(1 for line in result.stdout.splitlines() if line.startswith("self-check") and "the same" in line)
    ratios = []
    for line in result.stdout.splitlines():
        m = LINE.search(line)
        if m:
            measured, baseline, ratio, limit, _ = m.groups()
            ratios.append((measured, baseline, float(ratio), limit or ""))
    return same, ratios


def summarise(name, processes):
    """The rows of one program from its processes: median and range of every ratio."""
    rows = []
    same = min(p[0] for p in processes)
    if same:
        rows.append((name, "self-check", "", f"{same} pairs", "", "", "the same bytes in every process"))
    order, figures, limits = [], {}, {}
    for _, ratios in processes:
        for measured, baseline, ratio, limit in ratios:
            key = (measured, baseline)
            if key not in figures:
                order.append(key)
                figures[key] = []
            figures[key].append(ratio)
            limits[key] = limit
    for key in order:
        values = figures[key]
        median = statistics.median(values)
        limit = limits[key]
        verdict = "reported" if not limit else ("met" if median <= float(limit) else "NOT MET")
        spread = f"{min(values):.3f}-{max(values):.3f} ({len(values)})"
        rows.append((name, key[0], key[1], f"{median:.3f}", spread, limit, verdict))
    return rows


def table(rows, processes):
    out = [
        f"Measured {datetime.date.today().isoformat()} on {platform.machine()} with {os.cpu_count()} processors: "
        f"every program in {processes} processes taking turns, each of interleaved repetitions; a time ratio "
        "(above 1: slower) is the median over the processes, its range the lowest and highest process (how "
        "many processes gave it); a target is met only where the median meets it:",
        "",
        "| program | case / baseline | time ratio (median) | range (processes) | at most | |",
        "|---|---|---|---|---|---|",
    ]
    for name, measured, baseline, ratio, spread, limit, verdict in rows:
        case = f"`{measured}` / `{baseline}`" if baseline else measured
        out.append(f"| `{name}` | {case} | {ratio} | {spread} | {limit} | {verdict} |")
    return "\n".join(out)


def option(name, default):
    for a in sys.argv[1:]:
        if a.startswith(f"--{name}="):
            return a.split("=", 1)[1]
    return default


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    build = pathlib.Path(args[0] if args else ROOT / "build").resolve()
    count = int(option("processes", LEAST_PROCESSES))
    if count < LEAST_PROCESSES:
        sys.exit(f"bench_figures: at least {LEAST_PROCESSES} processes hold a figure; {count} were asked for")
    only = [n for n in option("only", "").split(",") if n]
    programs = PROGRAMS + ([WINDOW] if "--window" in sys.argv else [])
    if only:
        programs = [p for p in programs if p[0] in only]
    programs = [p for p in programs if (build / "bench" / p[0]).exists()]
    if not programs:
        sys.exit(f"bench_figures: no benchmark programs in {build / 'bench'}: build them first")
    processes = {name: [] for name, _ in programs}
    for round_number in range(count):
        for name, arguments in programs:
            print(f"bench_figures: round {round_number + 1} of {count}", file=sys.stderr, end=": ")
            processes[name].append(run(build, name, arguments))
    rows = [row for name, _ in programs for row in summarise(name, processes[name])]
    text = table(rows, count)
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
