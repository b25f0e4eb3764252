#!/usr/bin/env python3
"""Runs golden programs through `rvkrun --console` and compares what they print.

For tests/programs/NAME.rvk:
  NAME.out   expected standard output, exactly (required)
  NAME.err   expected standard error; without it, standard error must be empty
  NAME.code  expected exit code (default 0)
  NAME.in    standard input (default: none)
  NAME.opts  further rvkrun options, before the program file
  NAME.args  arguments after the program file
  NAME.env   further environment variables, one KEY=VALUE a line (a fixed clock: RVKRUN_FIXED_NOW, TZ)
  NAME.registry  initial contents of the registry store (default: none); every program gets a fresh store in a
             temporary folder (RVKRUN_REGISTRY), never the user's own
  NAME.files/    for programs that read and write files: the program runs as a copy in a fresh temporary
             folder holding a copy of this folder's files (relative paths mean the program's own folder)

Every program runs as a user of its own: HOME, the XDG folders and TMPDIR are fresh folders inside one temporary
folder (NAME.env may still set them), with a user-dirs.dirs that names $HOME/デスクトップ and $HOME/ドキュメント
(both made) and $HOME/ダウンロード (not made). An xdg-open that only writes "xdg-open: ARGUMENTS" to standard error
comes first on PATH. In what a program prints, that temporary folder reads $ROOT.

Actual output goes to tests/output/. --rebaseline rewrites the expected files from the actual ones.
"""
import argparse
import difflib
import os
import shlex
import shutil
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


USER_DIRS = """XDG_DESKTOP_DIR="$HOME/デスクトップ"
XDG_DOCUMENTS_DIR="$HOME/ドキュメント"
XDG_DOWNLOAD_DIR="$HOME/ダウンロード"
XDG_MUSIC_DIR="$HOME"
"""

RECORDING_XDG_OPEN = """#!/bin/sh
printf 'xdg-open: %s\\n' "$*" >&2
"""


def isolate_user(root, env, keep):
    """Gives the program a home, XDG folders and a temporary folder of its own inside `root`."""
    home = os.path.join(root, "home")
    folders = {
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        "XDG_RUNTIME_DIR": os.path.join(root, "run"),
        "TMPDIR": os.path.join(root, "tmp"),
    }
    for key, folder in folders.items():
        os.makedirs(folder, mode=0o700, exist_ok=True)
        if key not in keep:
            env[key] = folder
    for made in ("デスクトップ", "ドキュメント"):
        os.makedirs(os.path.join(home, made), exist_ok=True)
    with open(os.path.join(folders["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w", encoding="utf-8") as f:
        f.write(USER_DIRS)
    tools = os.path.join(root, "bin")
    os.makedirs(tools, exist_ok=True)
    opener = os.path.join(tools, "xdg-open")
    with open(opener, "w") as f:
        f.write(RECORDING_XDG_OPEN)
    os.chmod(opener, 0o755)
    env["PATH"] = tools + os.pathsep + env.get("PATH", "/usr/bin:/bin")


def env_file_keys(base):
    lines = (read(base + ".env", b"") or b"").decode().splitlines()
    return {line.partition("=")[0].strip() for line in lines if line.strip() and not line.lstrip().startswith("#")}


def run_one(rvkrun, name, rebaseline):
    base = os.path.join(PROGRAMS, name)
    program = base + ".rvk"
    opts = shlex.split((read(base + ".opts", b"") or b"").decode())
    args = shlex.split((read(base + ".args", b"") or b"").decode())
    stdin = read(base + ".in", b"")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["RVKRUN_POWER_BACKEND"] = "record"  # shut down and friends are written to stderr, never done
    for line in (read(base + ".env", b"") or b"").decode().splitlines():
        if line.strip() and not line.lstrip().startswith("#"):
            key, _, value = line.partition("=")
            env[key.strip()] = value.strip()
    with tempfile.TemporaryDirectory() as registry_dir:
        isolate_user(registry_dir, env, env_file_keys(base))
        env["RVKRUN_REGISTRY"] = os.path.join(registry_dir, "registry.reg")
        initial_registry = read(base + ".registry")
        if initial_registry is not None:
            with open(env["RVKRUN_REGISTRY"], "wb") as f:
                f.write(initial_registry)
        work_dir = None
        if os.path.isdir(base + ".files"):
            work_dir = os.path.join(registry_dir, "work")
            shutil.copytree(base + ".files", work_dir)
            program = shutil.copy(program, work_dir)
        try:
            done = subprocess.run([rvkrun, "--console", *opts, program, *args], input=stdin, capture_output=True,
                                  env=env, timeout=60, cwd=work_dir)
        except subprocess.TimeoutExpired:
            print(f"{name}: timed out")
            return False
        for folder in {os.path.realpath(registry_dir), registry_dir}:
            done.stdout = done.stdout.replace(folder.encode(), b"$ROOT")
            done.stderr = done.stderr.replace(folder.encode(), b"$ROOT")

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
    options.rvkrun = os.path.abspath(options.rvkrun)  # programs with NAME.files run from another folder
    names = options.names or all_names()
    failed = [n for n in names if not run_one(options.rvkrun, n, options.rebaseline)]
    passed = len(names) - len(failed)
    print(f"{passed} passed, {len(failed)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
