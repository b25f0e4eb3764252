#!/usr/bin/env python3
"""Runs golden programs through `rvkrun --console` and compares what they print.

For tests/programs/NAME.rvk:
  NAME.out   expected standard output, exactly (required)
  NAME.err   expected standard error; without it, standard error must be empty
  NAME.code  expected exit code (default 0)
  NAME.in    standard input (default: none)
  NAME.opts  further rvkrun options, before the program file
  NAME.args  arguments after the program file
  NAME.registry  initial contents of the registry store (default: none); every program gets a fresh store in a
             temporary folder (RVKRUN_REGISTRY), never the user's own

Actual output goes to tests/output/. --rebaseline rewrites the expected files from the actual ones.
"""
import argparse
import difflib
import os
import shlex
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")
OUTPUT = os.path.join(HERE, "output")


def read(path, default=None):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def run_one(rvkrun, name, rebaseline):
    base = os.path.join(PROGRAMS, name)
    program = base + ".rvk"
    opts = shlex.split((read(base + ".opts", b"") or b"").decode())
    args = shlex.split((read(base + ".args", b"") or b"").decode())
    stdin = read(base + ".in", b"")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["RVKRUN_POWER_BACKEND"] = "record"  # shut down and friends are written to stderr, never done
    with tempfile.TemporaryDirectory() as registry_dir:
        env["RVKRUN_REGISTRY"] = os.path.join(registry_dir, "registry.reg")
        initial_registry = read(base + ".registry")
        if initial_registry is not None:
            with open(env["RVKRUN_REGISTRY"], "wb") as f:
                f.write(initial_registry)
        try:
            done = subprocess.run([rvkrun, "--console", *opts, program, *args], input=stdin, capture_output=True,
                                  env=env, timeout=60)
        except subprocess.TimeoutExpired:
            print(f"{name}: timed out")
            return False

    out_dir = os.path.join(OUTPUT, os.path.dirname(name))
    os.makedirs(out_dir, exist_ok=True)
    actual = os.path.join(OUTPUT, name)
    for suffix, data in ((".out", done.stdout), (".err", done.stderr)):
        with open(actual + suffix, "wb") as f:
            f.write(data)

    if rebaseline:
        with open(base + ".out", "wb") as f:
            f.write(done.stdout)
        if done.stderr:
            with open(base + ".err", "wb") as f:
                f.write(done.stderr)
        elif os.path.exists(base + ".err"):
            os.remove(base + ".err")
        if done.returncode:
            with open(base + ".code", "w") as f:
                f.write(f"{done.returncode}\n")
        elif os.path.exists(base + ".code"):
            os.remove(base + ".code")
        return True

    ok = True
    expected_code = int((read(base + ".code", b"0") or b"0").decode().strip() or 0)
    for label, expected, got in (("stdout", read(base + ".out", b""), done.stdout),
                                 ("stderr", read(base + ".err", b""), done.stderr)):
        if expected != got:
            ok = False
            diff = difflib.unified_diff(expected.decode(errors="replace").splitlines(True),
                                        got.decode(errors="replace").splitlines(True),
                                        f"{name} expected {label}", f"{name} actual {label}")
            sys.stdout.write("".join(diff))
            sys.stdout.write("\n")
    if done.returncode != expected_code:
        ok = False
        print(f"{name}: exit code {done.returncode}, expected {expected_code}")
    return ok


def all_names():
    names = []
    for root, _, files in os.walk(PROGRAMS):
        for f in files:
            if f.endswith(".rvk"):
                names.append(os.path.relpath(os.path.join(root, f[:-4]), PROGRAMS))
    return sorted(names)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rvkrun", default=os.path.join(HERE, "..", "build", "rvkrun"))
    parser.add_argument("--rebaseline", action="store_true")
    parser.add_argument("names", nargs="*", help="programs to run (default: all)")
    options = parser.parse_args()
    names = options.names or all_names()
    failed = [n for n in names if not run_one(options.rvkrun, n, options.rebaseline)]
    passed = len(names) - len(failed)
    print(f"{passed} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
