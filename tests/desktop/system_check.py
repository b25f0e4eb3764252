#!/usr/bin/env python3
"""The system commands that need a real X desktop: the screen's size, the list of running programs' windows, key
strokes sent to another program's window (入力, 入力２) and the state of keys (キー状態).

Starts Xvfb and openbox (as desktop_check.py does), an xev window that records the key events it receives, and
runs rvkrun programs against them. Keys held for キー状態 are pressed through XTest from this script (ctypes).
Waits are polls with a deadline, never fixed sleeps.

  system_check.py RVKRUN   (exit 77, with the reason, when a tool is missing)
"""
import ctypes
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_check import SKIP, DEADLINE_SECONDS, CheckFailed, Desktop, missing_tools, until  # noqa: E402

RECEIVER = "キー受信"

KEY_PROGRAM = f"""’ Keys into another program's window.
画面の幅を表示
画面の高さを表示
起動中プログラム一覧を表示
「ab+c{{ENTER}}」を「{RECEIVER}」へ入力
「AB」を「キー」へ入力２
「あ~」を「{RECEIVER}」へ入力
「x」を「ない窓」へ入力
「{{NOSUCHKEY}}」を「{RECEIVER}」へ入力
"""

STATE_PROGRAM = """キー状態（「A」）＆キー状態（「a」、「シフト」）＆キー状態（65、「コントロール」）＆キー状態（16）を表示
"""


class XTest:
    """Holds keys down through XTest, as a person pressing them would."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise CheckFailed("cannot open the display through Xlib")

    def key(self, keysym, down):
        code = self.x11.XKeysymToKeycode(self.display, keysym)
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)

    def close(self):
        self.x11.XCloseDisplay(self.display)


def receiver_mapped(desktop):
    """Whether the window manager shows a client window: the xev window, the only program on this desktop."""
    for word in desktop.xprop("-root", "_NET_CLIENT_LIST").replace(",", " ").split():
        if word.startswith("0x") and "Map State: IsViewable" in desktop.run("xwininfo", "-id", word):
            return True
    return False


def key_presses(log):
    """The keysym names of the KeyPress events xev wrote, in order."""
    names = []
    press = False
    for line in log.splitlines():
        if line.startswith("KeyPress event"):
            press = True
        elif line.startswith("KeyRelease event"):
            press = False
        match = re.search(r"keysym 0x[0-9a-f]+, (\w+)", line)
        if match and press:
            names.append(match.group(1))
            press = False
    return names


def start_receiver(desktop, workdir, log_path, deadline):
    """xev, once the window manager manages its window. A window mapped while openbox is still starting can stay
    unmanaged, so such an xev is replaced by a new one."""
    while True:
        errors_path = os.path.join(workdir, "xev.err")
        with open(log_path, "wb") as log, open(errors_path, "wb") as errors:
            xev = subprocess.Popen(["xev", "-name", RECEIVER, "-event", "keyboard"], env=desktop.env,
                                   stdout=log, stderr=errors)
        xev.log = errors_path
        desktop.processes.append(xev)
        try:
            until(min(deadline, time.monotonic() + 3), "the xev window",
                  lambda: True if receiver_mapped(desktop) else None, xev)
            return xev
        except CheckFailed:
            if time.monotonic() > deadline:
                raise
            xev.kill()
            xev.wait()


def run_program(desktop, rvkrun, workdir, name, text):
    path = os.path.join(workdir, name)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    done = subprocess.run([rvkrun, "--console", path], env=desktop.env, capture_output=True, timeout=60)
    return done.stdout.decode(), done.stderr.decode()


def check(rvkrun):
    with tempfile.TemporaryDirectory() as workdir, Desktop(workdir) as desktop:
        deadline = time.monotonic() + DEADLINE_SECONDS
        log_path = os.path.join(workdir, "xev.out")
        xev = start_receiver(desktop, workdir, log_path, deadline)
        out, err = run_program(desktop, rvkrun, workdir, "keys.rvk", KEY_PROGRAM)
        lines = out.splitlines()
        if lines[:2] != ["800", "600"]:
            raise CheckFailed(f"screen size: {lines[:2]}")
        if RECEIVER not in lines[2].split(","):
            raise CheckFailed(f"running programs: {lines[2]!r}")
        for expected in ("ない窓が見つかりません", "送るキー「{NOSUCHKEY}」を正しく指定してください"):
            if expected not in err:
                raise CheckFailed(f"missing report {expected!r} in:\n{err}")
        wanted = ["a", "b", "Shift_L", "C", "Return", "a", "b", "U3042", "Return"]
        try:
            until(deadline, "the key events", lambda: True if key_presses(open(log_path).read()) == wanted else None)
        except CheckFailed:
            raise CheckFailed(f"keys received {key_presses(open(log_path).read())}, wanted {wanted}") from None

        keys = XTest(desktop.env["DISPLAY"])
        try:
            out, _ = run_program(desktop, rvkrun, workdir, "state.rvk", STATE_PROGRAM)
            if out.strip() != "0000":
                raise CheckFailed(f"no key down, state: {out.strip()}")
            keys.key(0xFFE1, True)  # Shift_L
            keys.key(0x61, True)    # a
            out, _ = run_program(desktop, rvkrun, workdir, "state.rvk", STATE_PROGRAM)
            if out.strip() != "1101":
                raise CheckFailed(f"A and Shift down, state: {out.strip()}")
        finally:
            keys.key(0x61, False)
            keys.key(0xFFE1, False)
            keys.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    missing = missing_tools() + [tool for tool in ("xev",) if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/install-deps.sh installs them)")
        return SKIP
    try:
        check(os.path.abspath(sys.argv[1]))
    except CheckFailed as failure:
        print(f"FAILED: {failure}")
        return 1
    print("system desktop check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
