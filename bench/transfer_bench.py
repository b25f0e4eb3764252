#!/usr/bin/env python3
"""Times what the archive and network commands do with large data against the standard tools doing the same:
unpacking a 100 MB ZIP (解凍 against `unzip`) and downloading 100 MB from a loopback HTTP server (ダウンロード
against `curl`). Each pair runs several times; the table shows the medians and their ratio (the aim is 1.3 or
less). Every run's result is checked: the unpacked files and the downloaded file must equal the originals.

  transfer_bench.py --rvkrun build/rvkrun [--runs N]
"""
import argparse
import hashlib
import http.server
import os
import random
import shutil
import socketserver
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

SIZE = 100 << 20


def make_zip(path, folder):
    """About 100 MB unpacked in a few hundred files: text that compresses well and bytes that hardly do."""
    rng = random.Random(3)
    words = [f"word{i}" for i in range(5000)]
    expected = {}
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        total = 0
        index = 0
        while total < SIZE:
            if index % 2 == 0:
                data = " ".join(rng.choice(words) for _ in range(60000)).encode()
            else:
                data = rng.randbytes(300000)
            name = f"dir{index % 7}/file{index:04d}.bin"
            z.writestr(name, data)
            expected[name] = hashlib.sha256(data).hexdigest()
            total += len(data)
            index += 1
    return expected


def check_tree(folder, expected):
    for name, digest in expected.items():
        with open(os.path.join(folder, name), "rb") as f:
            if hashlib.sha256(f.read()).hexdigest() != digest:
                raise SystemExit(f"unpacked file differs: {name}")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def timed(command, cwd, env=None):
    start = time.perf_counter()
    done = subprocess.run(command, cwd=cwd, env=env, capture_output=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0 or done.stderr.strip():
        raise SystemExit(f"{command[0]} failed: {done.stderr.decode(errors='replace')}")
    return elapsed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rvkrun", required=True)
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args()
    rvkrun = os.path.abspath(options.rvkrun)
    missing = [tool for tool in ("unzip", "curl") if shutil.which(tool) is None]
    if missing:
        print(f"transfer benchmarks skipped: {', '.join(missing)} not installed")
        return 0
    env = {k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy") and k != "DISPLAY"}
    print(f"\nRunning the transfer benchmarks, {options.runs} runs each: unpacking a {SIZE >> 20} MB ZIP with 解凍 "
          f"against unzip, and downloading {SIZE >> 20} MB "
          "from a loopback HTTP server against curl.", flush=True)

    with tempfile.TemporaryDirectory(prefix="rvk-bench-") as folder:
        env["RVKRUN_REGISTRY"] = os.path.join(folder, "registry.reg")
        archive = os.path.join(folder, "big.zip")
        expected = make_zip(archive, folder)
        with open(os.path.join(folder, "unpack.rvk"), "w", encoding="utf-8") as f:
            f.write("「big.zip」を「out」へ解凍\n")
        served = os.path.join(folder, "served")
        os.makedirs(served)
        with open(os.path.join(served, "big.bin"), "wb") as f:
            f.write(random.Random(4).randbytes(SIZE))
        with open(os.path.join(served, "big.bin"), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        server = socketserver.ThreadingTCPServer(
            ("127.0.0.1", 0), lambda *a, **k: QuietHandler(*a, directory=served, **k))
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        url = f"http://127.0.0.1:{server.server_address[1]}/big.bin"
        with open(os.path.join(folder, "download.rvk"), "w", encoding="utf-8") as f:
            f.write(f"「{url}」を「got.bin」へダウンロード\n")

        rows = []
        try:
            pairs = [
                ("unpack 100 MB zip", [rvkrun, "--console", "unpack.rvk"], ["unzip", "-q", "-o", "big.zip", "-d", "out"],
                 lambda: check_tree(os.path.join(folder, "out"), expected)),
                ("download 100 MB", [rvkrun, "--console", "download.rvk"], ["curl", "-s", "-o", "got.bin", url],
                 lambda: check_download(os.path.join(folder, "got.bin"), digest)),
            ]
            for name, ours, theirs, check in pairs:
                times = {"rvkrun": [], "tool": []}
                for _ in range(options.runs):
                    for side, command in (("rvkrun", ours), ("tool", theirs)):
                        shutil.rmtree(os.path.join(folder, "out"), ignore_errors=True)
                        times[side].append(timed(command, folder, env))
                        check()
                ours_median = statistics.median(times["rvkrun"])
                theirs_median = statistics.median(times["tool"])
                rows.append((name, ours_median, theirs_median, ours_median / theirs_median))
        finally:
            server.shutdown()
            server.server_close()

    print(f"{'benchmark':<22}{'rvkrun s':>10}{'tool s':>10}{'ratio':>8}")
    for name, ours, theirs, ratio in rows:
        print(f"{name:<22}{ours:>10.3f}{theirs:>10.3f}{ratio:>8.2f}")
    return 0


def check_download(path, digest):
    with open(path, "rb") as f:
        if hashlib.sha256(f.read()).hexdigest() != digest:
            raise SystemExit("downloaded file differs")


if __name__ == "__main__":
    sys.exit(main())
