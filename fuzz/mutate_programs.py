#!/usr/bin/env python3
"""Runs rvkrun on mutated copies of the golden programs and counts crashes and hangs.

Each mutant is a golden program with a few random edits (bytes flipped, cut, doubled or spliced from another
program, and the language's own brackets, particles and block words dropped in). It runs in the terminal in a
scratch folder and home, with registry writing, system commands and native code switched off by the protection
setting, under a memory limit and a deadline. A crash is a death by a signal, a sanitizer report or an exit code
other than 0 and 1; a hang is a run past the deadline. Crashing and hanging inputs are kept for a replay.

  fuzz/mutate_programs.py build/rvkrun [--count 3000] [--seed 1] [--keep DIR]
"""
import argparse
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "..", "tests", "programs")
TOKENS = ["「", "」", "（", "）", "『", "』", "｛", "｝", "［", "］", "、", "。", "\n", "　", "を", "に", "へ", "で",
          "と", "が", "は", "の", "から", "まで", "もし", "ならば", "違えば", "繰り返す", "繰り返し終わり", "抜ける",
          "＊", "●", "‘", "’", "＆", "＋", "×", "÷", "＝", "≠", "？", "！", "それ", "ここまで", "改行", "0", "-1",
          "99999999999999999999", "1e308", "\\", "\x00", "\ufffd"]
MEMORY_LIMIT = 2 << 30


def corpus():
    texts = []
    for root, _, files in os.walk(PROGRAMS):
        for name in sorted(files):
            if name.endswith(".rvk"):
                with open(os.path.join(root, name), "rb") as f:
                    texts.append(f.read())
    return texts


def mutate(rng, text, others):
    data = bytearray(text)
    for _ in range(rng.randint(1, 6)):
        where = rng.randrange(len(data) + 1)
        kind = rng.randrange(6)
        if kind == 0 and data:
            data[min(where, len(data) - 1)] ^= 1 << rng.randrange(8)
        elif kind == 1:
            del data[where:where + rng.randint(1, 40)]
        elif kind == 2:
            piece = data[where:where + rng.randint(1, 80)]
            data[where:where] = piece * rng.randint(1, 50)
        elif kind == 3:
            other = rng.choice(others)
            start = rng.randrange(len(other) + 1)
            data[where:where] = other[start:start + rng.randint(1, 400)]
        else:
            data[where:where] = rng.choice(TOKENS).encode() * (1 if rng.random() < 0.8 else rng.randint(2, 3000))
    return bytes(data)


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
    os.setsid()


def run_one(rvkrun, program, scratch, env, deadline):
    process = subprocess.Popen([rvkrun, "--console", program], cwd=scratch, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               preexec_fn=None if "ASAN_OPTIONS" in env else limit_memory)
    try:
        _, err = process.communicate(timeout=deadline)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL) if "ASAN_OPTIONS" not in env else process.kill()
        process.communicate()
        return "hang"
    report = err.decode("utf-8", "replace")
    if process.returncode < 0 or process.returncode not in (0, 1) or "Sanitizer" in report or "runtime error:" in report:
        return f"crash (exit {process.returncode})"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("rvkrun")
    parser.add_argument("--count", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--deadline", type=float, default=10.0, help="seconds before a run counts as a hang")
    parser.add_argument("--keep", default="mutants", help="where crashing and hanging inputs are kept")
    args = parser.parse_args()
    rvkrun = os.path.abspath(args.rvkrun)
    rng = random.Random(args.seed)
    texts = corpus()
    found = {"crash": 0, "hang": 0}
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, LC_ALL="C.UTF-8", RVKRUN_REGISTRY=os.path.join(home, "registry.reg"))
        for key in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(key, None)
        # Registry writing, system commands and native code off: a mutant can still write files in its folder.
        subprocess.run([rvkrun, "--protection", "10235"], env=env, check=True, stdout=subprocess.DEVNULL)
        for i in range(args.count):
            mutant = mutate(rng, rng.choice(texts), texts)
            scratch = tempfile.mkdtemp(dir=home)
            program = os.path.join(scratch, "mutant.rvk")
            with open(program, "wb") as f:
                f.write(mutant)
            outcome = run_one(rvkrun, program, scratch, env, args.deadline)
            shutil.rmtree(scratch, ignore_errors=True)
            if outcome:
                found[outcome.split()[0]] += 1
                os.makedirs(args.keep, exist_ok=True)
                kept = os.path.join(args.keep, f"{outcome.split()[0]}-{i}.rvk")
                with open(kept, "wb") as f:
                    f.write(mutant)
                print(f"{outcome}: {kept}", flush=True)
    print(f"{args.count} mutants: {found['crash']} crashes, {found['hang']} hangs")
    return 1 if found["crash"] or found["hang"] else 0


if __name__ == "__main__":
    sys.exit(main())
