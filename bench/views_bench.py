#!/usr/bin/env python3
"""Fills a grid and a list view with N rows of three cells from a program and reads them back, beside a small Qt
C++ twin doing the same (bench/qt/views_twin.cpp, built as rvk_bench_views_twin). Both run offscreen and must print
the same result. The table shows whole-process median times, each side's time net of its own start-up (rvkrun
making a picture box, the twin making its application and a window) and the ratio of the net times, which the
runtime aims to keep within 3.

  views_bench.py --rvkrun build/rvkrun --twin build/rvk_bench_views_twin [--rows N] [--repeats R]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")
NAMES = ("grid_fill", "list_view_fill")
TARGET_RATIO = 3.0


def run_once(command, env):
    start = time.perf_counter()
    done = subprocess.run(command, env=env, capture_output=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        raise RuntimeError(f"{os.path.basename(command[0])} exited with {done.returncode}: "
                           f"{done.stderr.decode('utf-8', 'replace')[-300:]}")
    return elapsed, done.stdout.decode("utf-8", "replace")


def measure(command, env, repeats):
    times, out = [], ""
    for _ in range(repeats):
        elapsed, out = run_once(command, env)
        times.append(elapsed)
    return statistics.median(times), out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rvkrun", default=os.path.join(HERE, "..", "build", "rvkrun"))
    parser.add_argument("--twin", default=os.path.join(HERE, "..", "build", "rvk_bench_views_twin"))
    parser.add_argument("--rows", type=int, default=100_000)
    parser.add_argument("--repeats", type=int, default=3)
    options = parser.parse_args()
    if not os.path.exists(options.twin):
        print("view benchmarks skipped: no Qt twin (cmake --build build --target rvk_bench_views_twin)")
        return 0

    scratch = tempfile.mkdtemp(prefix="rvk-bench-views-")
    rows = os.path.join(scratch, "rows.txt")
    with open(rows, "w", encoding="ascii", newline="") as f:
        f.write("\r\n".join(f"item{i:06d},{i * 7 % 1000},word{i % 97}" for i in range(options.rows)))
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=scratch)
    ours = lambda name, *args: [options.rvkrun, "--gui", "--dialogs=console",
                                os.path.join(PROGRAMS, name + ".rvk"), *args]
    theirs = lambda name, *args: [options.twin, name, *args]

    base_ours, _ = measure(ours("empty_window"), env, max(options.repeats, 5))
    base_theirs, _ = measure(theirs("empty"), env, max(options.repeats, 5))
    print(f"views, {options.rows:,} rows, against the Qt twin (offscreen); start-up: rvkrun {base_ours * 1000:.1f} ms, "
          f"twin {base_theirs * 1000:.1f} ms\n")
    print(f"{'benchmark':<16}{'rvkrun s':>10}{'Qt s':>10}{'net rvk':>10}{'net Qt':>10}{'ratio':>8}  within {TARGET_RATIO:g}×")
    failed = False
    for name in NAMES:
        try:
            ours_time, ours_out = measure(ours(name, rows), env, options.repeats)
            theirs_time, theirs_out = measure(theirs(name, rows), env, options.repeats)
        except RuntimeError as error:
            print(f"{name:<16}failed: {error}")
            failed = True
            continue
        if ours_out.strip() != theirs_out.strip():
            print(f"{name:<16}results differ: rvkrun {ours_out.strip()[:40]!r}, Qt {theirs_out.strip()[:40]!r}")
            failed = True
            continue
        net_ours, net_theirs = ours_time - base_ours, theirs_time - base_theirs
        if net_theirs > 0.005 and net_ours > 0:
            ratio = net_ours / net_theirs
            verdict = "yes" if ratio <= TARGET_RATIO else "no"
            print(f"{name:<16}{ours_time:>10.3f}{theirs_time:>10.3f}{net_ours:>10.3f}{net_theirs:>10.3f}{ratio:>8.2f}"
                  f"  {verdict}", flush=True)
        else:
            print(f"{name:<16}{ours_time:>10.3f}{theirs_time:>10.3f}{net_ours:>10.3f}{net_theirs:>10.3f}{'n/a':>8}",
                  flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
