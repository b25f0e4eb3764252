#!/usr/bin/env python3
"""librvkpaper.so on a real X server (Xvfb): the C check of both exports, then a Ruvaki program calling them
through native calls as programs do. Exit 77, saying why, when Xvfb is missing.

  rvkpaper_test.py RVKRUN CHECK LIBRARY
"""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "320x240x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 30
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            xvfb.kill()
            raise SystemExit("Xvfb did not report its display")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


def byte_list(path):
    data = path.encode("cp932")
    return ",".join(str(b) for b in [len(data), *data])


def main():
    rvkrun, check, library = (os.path.abspath(a) for a in sys.argv[1:4])
    if shutil.which("Xvfb") is None:
        print("skipped: Xvfb is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    work = tempfile.mkdtemp()
    xvfb, display = start_xvfb()
    try:
        env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY",
                                                                   "XDG_CURRENT_DESKTOP")}
        env["DISPLAY"] = display
        env["XDG_RUNTIME_DIR"] = work
        folder = os.path.join(work, "check")
        os.mkdir(folder)
        done = subprocess.run([check, library, folder], env=env, capture_output=True, text=True, timeout=60)
        sys.stdout.write(done.stdout)
        sys.stderr.write(done.stderr)
        if done.returncode != 0:
            return 1

        # Through native calls, as a Ruvaki program uses the library: the path as a length-prefixed byte buffer,
        # the window and the frame's corners as numbers.
        picture = os.path.join(folder, "pic.bmp")
        root = int(subprocess.run(["xwininfo", "-root"], env=env, capture_output=True, text=True).stdout
                   .split("Window id:")[1].split()[0], 16) if shutil.which("xwininfo") else 0
        program = os.path.join(work, "paper.rvk")
        with open(program, "w", encoding="utf-8") as f:
            f.write("「rvkpaper.dllのSetADWallPaper」を壁紙（#パス）として宣言\n"
                    "「rvkpaper.dllのSentakuwaku」を選択枠（窓,左,上,右,下）として宣言\n"
                    f"パスは、「{byte_list(picture)}」\n"
                    "壁紙　パス\n"
                    "それを表示\n"
                    f"選択枠　{root},10,10,60,50\n"
                    "それを表示\n"
                    f"選択枠　{root},10,10,60,50\n"
                    "それを表示\n"
                    "選択枠　0,10,10,60,50\n"
                    "それを表示\n")
        ran = subprocess.run([rvkrun, "--console", program], env=env, capture_output=True, text=True, timeout=60)
        expected = "1\n1\n1\n0\n" if root else "1\n0\n0\n0\n"
        if (ran.returncode, ran.stdout, ran.stderr) != (0, expected, ""):
            print(f"the program printed {ran.stdout!r} (expected {expected!r}), exit {ran.returncode}, "
                  f"errors {ran.stderr!r}")
            return 1
        print("the program's native calls passed")
        return 0
    finally:
        xvfb.terminate()
        xvfb.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
