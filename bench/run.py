#!/usr/bin/env python3
"""Runs each benchmark program in rvkrun and its Python twin, several times each, in one run.

Every bench/programs/NAME.rvk has a NAME.py doing the same work; both must print the same result. The table shows
whole-process median times, each side's time net of its own empty-program start-up, the ratio of the net times and
rvkrun's peak memory. With --callgrind, rvkrun's instruction counts are added (slow; for noisy figures).

The drawing benchmarks (DRAWING below) have no Python twin: their twin is a small Qt C++ program, bench/qt/twin.cpp
(built as rvk_bench_twin, named with --twin), doing the same drawing straight with QImage and QPainter. Both run
offscreen; their start-up is measured as rvkrun making a picture box (empty_window.rvk) and the twin making its
application and a window, so the net times are the drawing's own.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")


def make_csv(path):
    # About 35 MB: a million records of a name, a number, a word and a date.
    rng = random.Random(1)
    with open(path, "w", encoding="utf-8", newline="") as f:
        for i in range(1_000_000):
            f.write(f"item{i:06d},{rng.randrange(1000)},abcdefghij,2026/12/{rng.randrange(1, 29):02d}\r\n")


def make_numbers(path):
    rng = random.Random(2)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(str(rng.randrange(10_000_000)) for _ in range(1_000_000)))
        f.write("\r\n")


# The drawing benchmarks, run against the Qt twin, and the programs that only measure start-up.
DRAWING = ("turtle_star", "flood_fill", "blur")
START_UP = ("empty", "empty_window")

# Benchmarks that read a file get it made once per run, in a temporary folder, and named on the command line.
INPUTS = {"csv_sum": ("data.csv", make_csv), "sort_numbers": ("numbers.txt", make_numbers)}


def python_binary():
    # The interpreter itself, not a version-manager shim that adds its own start-up to every run.
    return subprocess.run(["python3", "-c", "import sys; print(sys.executable)"], capture_output=True, text=True,
                          check=True).stdout.strip()


def peak_memory_kib(command, env):
    # Through GNU time, a small process: a child forked from this (larger) Python process would report this
    # process's peak as its own.
    if not os.path.exists("/usr/bin/time"):
        return 0
    with tempfile.NamedTemporaryFile(mode="r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name, *command], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        text = report.read().strip().splitlines()
    return int(text[-1]) if text and text[-1].isdigit() else 0


def measure(command, env, repeats):
    times, output = [], None
    for _ in range(repeats):
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
        out = process.stdout.read()
        err = process.stderr.read()
        status = process.wait()
        times.append(time.perf_counter() - start)
        if status != 0 or err:
            raise RuntimeError(f"{' '.join(command)} failed: {err.decode(errors='replace')}")
        output = out
    return statistics.median(times), peak_memory_kib(command, env), output


def callgrind_instructions(command, env):
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *command],
                          capture_output=True, env=env, text=True)
    for line in done.stderr.splitlines():
        if "Collected" in line:
            return int(line.split()[-1])
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rvkrun", default=os.path.join(HERE, "..", "build", "rvkrun"))
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--callgrind", action="store_true")
    parser.add_argument("--twin", help="the Qt twin of the drawing benchmarks (rvk_bench_twin)")
    parser.add_argument("--make-input", nargs=2, metavar=("NAME", "PATH"), help=argparse.SUPPRESS)
    parser.add_argument("names", nargs="*")
    options = parser.parse_args()
    if options.make_input:
        name, path = options.make_input
        INPUTS[name][1](path)
        return 0

    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    python = python_binary()
    names = options.names or sorted(f[:-4] for f in os.listdir(PROGRAMS) if f.endswith(".rvk"))
    names = [name for name in names if name not in START_UP]
    drawing = [name for name in names if name in DRAWING]
    names = [name for name in names if name not in DRAWING]
    scratch = tempfile.TemporaryDirectory(prefix="rvk-bench-")
    inputs = {}
    for name in names:
        if name in INPUTS:
            file_name, _ = INPUTS[name]
            inputs[name] = [os.path.join(scratch.name, file_name)]
            # In a child process, so that this process stays small while it starts the timed runs.
            subprocess.run([sys.executable, os.path.abspath(__file__), "--make-input", name, inputs[name][0]],
                           check=True)
    ours = lambda name: [options.rvkrun, "--console", os.path.join(PROGRAMS, name + ".rvk"), *inputs.get(name, [])]
    theirs = lambda name: [python, os.path.join(PROGRAMS, name + ".py"), *inputs.get(name, [])]

    base_ours, base_peak, _ = measure(ours("empty"), env, max(options.repeats, 5))
    base_theirs, _, _ = measure(theirs("empty"), env, max(options.repeats, 5))
    print(f"Python: {python}")
    print(f"start-up of an empty program: rvkrun {base_ours * 1000:.1f} ms, {base_peak / 1024:.1f} MB peak; "
          f"Python {base_theirs * 1000:.1f} ms\n")
    header = f"{'benchmark':<16}{'rvkrun s':>10}{'Python s':>10}{'net rvk':>10}{'net py':>10}{'ratio':>8}{'peak MB':>9}"
    if options.callgrind:
        header += f"{'instructions':>16}"
    print(header)
    failed = False
    for name in names:
        try:
            ours_time, peak, ours_out = measure(ours(name), env, options.repeats)
            theirs_time, _, theirs_out = measure(theirs(name), env, options.repeats)
        except RuntimeError as error:
            print(f"{name:<16}failed: {error}")
            failed = True
            continue
        if ours_out.strip() != theirs_out.strip():
            print(f"{name:<16}results differ: rvkrun {ours_out.strip()[:40]!r}, Python {theirs_out.strip()[:40]!r}")
            failed = True
            continue
        net_ours = ours_time - base_ours
        net_theirs = theirs_time - base_theirs
        # A net time lost in start-up noise gives no meaningful ratio.
        ratio = f"{net_ours / net_theirs:>8.2f}" if net_theirs > 0.05 and net_ours > 0 else f"{'n/a':>8}"
        row = (f"{name:<16}{ours_time:>10.3f}{theirs_time:>10.3f}{net_ours:>10.3f}{net_theirs:>10.3f}"
               f"{ratio}{peak / 1024:>9.1f}")
        if options.callgrind:
            count = callgrind_instructions(ours(name), env)
            row += f"{count or 0:>16,}"
        print(row, flush=True)
    if drawing:
        failed = run_drawing(options, env, drawing) or failed
    return 1 if failed else 0


def run_drawing(options, env, names):
    """The drawing benchmarks against the Qt twin; True when one failed."""
    if not options.twin or not os.path.exists(options.twin):
        print(f"\ndrawing benchmarks skipped: no Qt twin (build it with: cmake --build build --target rvk_bench_twin)")
        return False
    # Qt wants a runtime folder of its own, or it says so on standard error.
    screenless = dict(env, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="rvk-bench-run-"))
    ours = lambda name: [options.rvkrun, "--gui", "--dialogs=console", os.path.join(PROGRAMS, name + ".rvk")]
    theirs = lambda name: [options.twin, name]
    base_ours, _, _ = measure(ours("empty_window"), screenless, max(options.repeats, 5))
    base_theirs, _, _ = measure(theirs("empty"), screenless, max(options.repeats, 5))
    print(f"\ndrawing, against the Qt twin (offscreen); start-up: rvkrun {base_ours * 1000:.1f} ms, "
          f"twin {base_theirs * 1000:.1f} ms\n")
    print(f"{'benchmark':<16}{'rvkrun s':>10}{'Qt s':>10}{'net rvk':>10}{'net Qt':>10}{'ratio':>8}{'peak MB':>9}")
    failed = False
    for name in names:
        try:
            ours_time, peak, ours_out = measure(ours(name), screenless, options.repeats)
            theirs_time, _, theirs_out = measure(theirs(name), screenless, options.repeats)
        except RuntimeError as error:
            print(f"{name:<16}failed: {error}")
            failed = True
            continue
        if ours_out.strip() != theirs_out.strip():
            print(f"{name:<16}results differ: rvkrun {ours_out.strip()[:40]!r}, Qt {theirs_out.strip()[:40]!r}")
            failed = True
            continue
        net_ours, net_theirs = ours_time - base_ours, theirs_time - base_theirs
        ratio = f"{net_ours / net_theirs:>8.2f}" if net_theirs > 0.005 and net_ours > 0 else f"{'n/a':>8}"
        print(f"{name:<16}{ours_time:>10.3f}{theirs_time:>10.3f}{net_ours:>10.3f}{net_theirs:>10.3f}{ratio}"
              f"{peak / 1024:>9.1f}", flush=True)
    return failed


if __name__ == "__main__":
    sys.exit(main())
