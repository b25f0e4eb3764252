#!/usr/bin/env python3
"""Runs each benchmark program in rvkrun and its Python twin, several times each, in one run.

Every bench/programs/NAME.rvk has a NAME.py doing the same work; both must print the same result. Each workload
has a size N, given to both programs on the command line (or used to make the file they read). The table shows
whole-process median CPU times (user + system), each side's time net of its own empty-program start-up, the ratio
of the net times, and both sides' peak memory. The scaling columns time rvkrun once more at 2N and 4N; the growth
exponent is log2(t(4N) / t(N)) / 2 of the net times: 1 for work linear in N, 2 for quadratic work. With --callgrind,
rvkrun's instruction counts at N / 4 (at N for a workload of fixed size) are added (slow; for figures that do not
depend on the machine's load).
"""
import argparse
import math
import os
import random
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")


def make_csv(path, n):
    # A name, a number, a word and a date per record: about 35 bytes each.
    rng = random.Random(1)
    with open(path, "w", encoding="utf-8", newline="") as f:
        for i in range(n):
            f.write(f"item{i:06d},{rng.randrange(1000)},abcdefghij,2026/12/{rng.randrange(1, 29):02d}\r\n")


def make_numbers(path, n):
    rng = random.Random(2)
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(str(rng.randrange(10_000_000)) for _ in range(n)))
        f.write("\r\n")


def make_lines(path, n):
    with open(path, "w", encoding="cp932", newline="") as f:
        for i in range(n):
            f.write(f"line {i},abc,{i * 7 % 1000}\r\n")


def make_table(path, n):
    with open(path, "w", encoding="cp932", newline="") as f:
        for i in range(n):
            f.write(f"r{i},{i % 1000},{i * 3 % 77}\r\n")


class Workload:
    """N, and how the programs get it: as the argument, or as a file of N records that is made once per size."""

    def __init__(self, n, make=None, scaled=True, path_and_n=False):
        self.n, self.make, self.scaled, self.path_and_n = n, make, scaled, path_and_n


# Sizes at which the Python twin takes about half a second or more on a quiet machine.
WORKLOADS = {
    "list_write": Workload(300_000),
    "list_read": Workload(300_000),
    "dictionary_keys": Workload(50_000),
    "file_lines": Workload(300_000, make_lines),
    "table_cells": Workload(100_000, make_table),
    "list_search": Workload(10_000),
    "append_save": Workload(5_000, path_and_n=True),
    "string_ops": Workload(300_000),
    "text_scan": Workload(600_000),
    "csv_split": Workload(300_000),
    "procedure_calls": Workload(600_000),
    "fibonacci": Workload(27, scaled=False),
    "nested_loops": Workload(1_000),
    "counter_loop": Workload(3_000_000),
    "text_join": Workload(2_000_000),
    "dictionary": Workload(0, scaled=False),
    "csv_sum": Workload(1_000_000, make_csv, scaled=False),
    "sort_numbers": Workload(1_000_000, make_numbers, scaled=False),
    "compound_line": Workload(20_000),
    "nested_blocks": Workload(0, scaled=False),
    "append_lines": Workload(0, scaled=False),
}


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


def run_once(command, env):
    # The child's own CPU seconds (user + system): on a shared machine the wall time mostly measures the others.
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    out = process.stdout.read()
    err = process.stderr.read()
    _, wait_status, usage = os.wait4(process.pid, 0)
    status = process.returncode = os.waitstatus_to_exitcode(wait_status)
    elapsed = usage.ru_utime + usage.ru_stime
    if status != 0 or err:
        raise RuntimeError(f"{' '.join(command)} failed: {err.decode(errors='replace')[:300]}")
    return elapsed, out


def measure(command, env, repeats):
    times, output = [], None
    for _ in range(repeats):
        elapsed, output = run_once(command, env)
        times.append(elapsed)
    return statistics.median(times), output


def callgrind_instructions(command, env):
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *command],
                          capture_output=True, env=env, text=True)
    for line in done.stderr.splitlines():
        if "Collected" in line:
            return int(line.split()[-1])
    return None


class Inputs:
    """The argument lists of the workloads, with their files made in a scratch folder on first need."""

    def __init__(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="rvk-bench-")
        self.made = {}

    def arguments(self, name, n):
        workload = WORKLOADS.get(name, Workload(0, scaled=False))
        if workload.path_and_n:
            return [os.path.join(self.scratch.name, f"{name}.txt"), str(n)]
        if workload.make is None:
            return [str(n)] if n else []
        path = os.path.join(self.scratch.name, f"{name}-{n}.txt")
        if path not in self.made:
            # In a child process, so that this process stays small while it starts the timed runs.
            subprocess.run([sys.executable, os.path.abspath(__file__), "--make-input", name, str(n), path],
                           check=True)
            self.made[path] = True
        return [path]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rvkrun", default=os.path.join(HERE, "..", "build", "rvkrun"))
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--callgrind", action="store_true")
    parser.add_argument("--no-scaling", action="store_true", help="skip the runs at 2N and 4N")
    parser.add_argument("--scale", type=float, default=1.0, help="multiply every N (for a quick look)")
    parser.add_argument("--make-input", nargs=3, metavar=("NAME", "N", "PATH"), help=argparse.SUPPRESS)
    parser.add_argument("names", nargs="*")
    options = parser.parse_args()
    if options.make_input:
        name, n, path = options.make_input
        WORKLOADS[name].make(path, int(n))
        return 0

    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    python = python_binary()
    names = options.names or [name for name in WORKLOADS if os.path.exists(os.path.join(PROGRAMS, name + ".rvk"))]
    inputs = Inputs()
    ours = lambda name, n: [options.rvkrun, "--console", os.path.join(PROGRAMS, name + ".rvk"),
                            *inputs.arguments(name, n)]
    theirs = lambda name, n: [python, os.path.join(PROGRAMS, name + ".py"), *inputs.arguments(name, n)]

    # Say what is about to run: the whole table takes minutes.
    listed = [name for name in names if name != "empty"]
    print(f"Running {len(listed)} benchmark programs from {os.path.relpath(PROGRAMS)}/ "
          f"({', '.join(listed)}), each in {options.rvkrun} --console and with its Python twin, "
          f"{options.repeats} times each" + ("" if options.no_scaling else ", then rvkrun again at 2N and 4N")
          + (", and once under callgrind at N/4" if options.callgrind else "") + ".", flush=True)
    base_ours, _ = measure(ours("empty", 0), env, max(options.repeats, 5))
    base_theirs, _ = measure(theirs("empty", 0), env, max(options.repeats, 5))
    base_peak = peak_memory_kib(ours("empty", 0), env)
    print(f"Python: {python}")
    print(f"start-up of an empty program: rvkrun {base_ours * 1000:.1f} ms, {base_peak / 1024:.1f} MB peak; "
          f"Python {base_theirs * 1000:.1f} ms\n")
    header = (f"{'benchmark':<16}{'N':>10}{'rvkrun s':>9}{'Python s':>9}{'ratio':>7}{'rvk MB':>8}{'py MB':>8}"
              f"{'2N s':>8}{'4N s':>8}{'growth':>7}")
    if options.callgrind:
        header += f"{'instr. at N/4':>16}"
    print(header)
    failed = False
    for name in names:
        if name == "empty":
            continue
        workload = WORKLOADS.get(name, Workload(0, scaled=False))
        n = max(1, int(workload.n * options.scale)) if workload.scaled else workload.n
        try:
            ours_time, ours_out = measure(ours(name, n), env, options.repeats)
            theirs_time, theirs_out = measure(theirs(name, n), env, options.repeats)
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
        ratio = f"{net_ours / net_theirs:>7.2f}" if net_theirs > 0.05 and net_ours > 0 else f"{'n/a':>7}"
        peak_ours = peak_memory_kib(ours(name, n), env)
        peak_theirs = peak_memory_kib(theirs(name, n), env)
        row = (f"{name:<16}{n:>10,}{ours_time:>9.3f}{theirs_time:>9.3f}{ratio}{peak_ours / 1024:>8.1f}"
               f"{peak_theirs / 1024:>8.1f}")
        if workload.scaled and not options.no_scaling:
            twice, _ = run_once(ours(name, 2 * n), env)
            four_times, _ = run_once(ours(name, 4 * n), env)
            growth = (math.log2((four_times - base_ours) / net_ours) / 2
                      if net_ours > 0.05 and four_times > base_ours else None)
            row += f"{twice:>8.2f}{four_times:>8.2f}" + (f"{growth:>7.2f}" if growth is not None else f"{'n/a':>7}")
        else:
            row += f"{'':>8}{'':>8}{'':>7}"
        if options.callgrind:
            count = callgrind_instructions(ours(name, max(1, n // 4) if workload.scaled else n), env)
            row += f"{count or 0:>16,}"
        print(row, flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
