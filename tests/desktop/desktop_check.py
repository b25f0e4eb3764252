#!/usr/bin/env python3
"""Runs `rvkrun --gui` on a real X server with a window manager and looks at what reaches the screen.

Starts Xvfb on a display it picks itself (-displayfd) and openbox on it, runs a program that makes a window with
a title and a red button, and checks through the X server, not through Qt, that the window manager has mapped the
window with that title, and that the button's area of a grab of the window is red where the window's own
background is not; a borderless window shown 常に手前 must reach the manager without a frame and above the others.
Waits are polls with a deadline, never fixed sleeps.

  desktop_check.py RVKRUN                        the check (exit 77, with the reason, when a tool is missing)
  desktop_check.py RVKRUN --screenshot PROG PNG  runs PROG on the same kind of desktop and saves the screen as PNG

Needs Xvfb, openbox, xprop and xwininfo (x11-utils) and xwd (x11-apps); scripts/install-deps.sh installs them.
"""
import argparse
import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SKIP = 77
DEADLINE_SECONDS = 30
TITLE = "デスクトップ確認"
ON_TOP_TITLE = "手前の窓"
BUTTON = (20, 20, 120, 60)  # x, y, width, height in the window's client area

PROGRAM = f"""’ A window with a title and a red button, for the desktop check.
タイトルは、「{TITLE}」
ボタン1を作る
ボタン1の位置と大きさは、「{BUTTON[0]},{BUTTON[1]},{BUTTON[2]},{BUTTON[3]}」
ボタン1の背景は、「赤」
縁無しウィンドウ2を常に手前に表示
その名前は、「{ON_TOP_TITLE}」
待機
"""


class CheckFailed(Exception):
    pass


def missing_tools():
    return [tool for tool in ("Xvfb", "openbox", "xprop", "xwininfo", "xwd") if shutil.which(tool) is None]


def until(deadline, what, attempt, watched=None):
    """Calls attempt() until it returns something other than None; between tries, waits on the watched process so
    that a crash ends the wait at once instead of at the deadline."""
    while True:
        result = attempt()
        if result is not None:
            return result
        if time.monotonic() > deadline:
            said = f"; {watched.args[0]} said:\n{errors_of(watched)}" if watched is not None else ""
            raise CheckFailed(f"timed out waiting for {what}{said}")
        if watched is not None:
            try:
                watched.wait(timeout=0.05)
            except subprocess.TimeoutExpired:
                continue
            raise CheckFailed(f"{watched.args[0]} ended (exit {watched.returncode}) while waiting for {what}:\n"
                              + errors_of(watched))


class Desktop:
    """Xvfb and openbox on a free display; stopped on exit."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.processes = []
        self.env = dict(os.environ)
        for key in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
            self.env.pop(key, None)
        self.env["LC_ALL"] = "C.UTF-8"
        self.env["XDG_RUNTIME_DIR"] = workdir

    def __enter__(self):
        try:
            return self.start()
        except BaseException:
            self.__exit__(None, None, None)
            raise

    def start(self):
        deadline = time.monotonic() + DEADLINE_SECONDS
        # Two servers starting at once can race for one display number, and a window manager that connects while
        # another server starts is now and then refused; the whole start-up is therefore done one at a time across
        # the checks on this machine, and a manager that was refused is started again.
        with open(os.path.join(tempfile.gettempdir(), "rvk-desktop-check.lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            xvfb = self.start_xvfb(deadline)
            if not until(deadline, "the X server to answer", lambda: self.answers(xvfb)):
                raise CheckFailed("Xvfb ended before it took a connection")
            for attempt in range(3):
                openbox = self.start_logged("openbox", ["openbox", "--sm-disable"])
                try:
                    # A window manager announces itself on the root window (EWMH).
                    until(deadline, "openbox to manage the screen",
                          lambda: True if "window id #" in self.xprop("-root", "_NET_SUPPORTING_WM_CHECK") else None,
                          openbox)
                    return self
                except CheckFailed:
                    if openbox.returncode is None or attempt == 2:
                        raise
                    self.processes.remove(openbox)

    def start_xvfb(self, deadline):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x600x24", "-nolisten",
                                 "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                raise CheckFailed("Xvfb did not report its display")
            number += chunk
        os.close(read_end)
        self.env["DISPLAY"] = ":" + number.decode().strip()
        return xvfb

    def answers(self, xvfb):
        """True once the server takes a connection, False when it has ended, None while it may still come up."""
        if subprocess.run(["xprop", "-root", "_NET_SUPPORTED"], env=self.env, capture_output=True).returncode == 0:
            return True
        try:
            xvfb.wait(timeout=0.02)
        except subprocess.TimeoutExpired:
            return None
        return False

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def run(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True).stdout

    def xprop(self, *args):
        return self.run("xprop", *args)

    def start_logged(self, name, command):
        """A process whose standard error goes to a file (a pipe nobody reads could fill and stop it)."""
        log = os.path.join(self.workdir, name + ".err")
        with open(log, "wb") as errors:
            process = subprocess.Popen(command, env=self.env, cwd=self.workdir, stdout=subprocess.DEVNULL,
                                       stderr=errors)
        process.log = log
        self.processes.append(process)
        return process

    def rvkrun(self, rvkrun, program):
        return self.start_logged("rvkrun", [rvkrun, "--gui", program])

    def managed_window(self, title):
        """The id of a window the manager lists as its client with this title, once it is viewable."""
        for word in self.xprop("-root", "_NET_CLIENT_LIST").replace(",", " ").split():
            if not word.startswith("0x"):
                continue
            name = self.xprop("-id", word, "_NET_WM_NAME")
            if f'"{title}"' in name and "Map State: IsViewable" in self.run("xwininfo", "-id", word):
                return word
        return None

    def grab(self, window):
        return read_xwd(subprocess.run(["xwd", "-silent", "-id", window], env=self.env, capture_output=True,
                                       check=True).stdout)

    def grab_screen(self):
        return read_xwd(subprocess.run(["xwd", "-silent", "-root"], env=self.env, capture_output=True,
                                       check=True).stdout)


def frame_extents(desktop, window):
    """The frame the manager put around a window (left, right, top, bottom), once it has said."""
    said = desktop.xprop("-id", window, "_NET_FRAME_EXTENTS")
    if "=" not in said:
        return None
    return tuple(int(part) for part in said.split("=", 1)[1].split(","))


def read_xwd(data):
    """(width, height, pixel(x, y) -> (r, g, b)) of a ZPixmap XWD dump of a true-colour window."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    masks = fields[14:17]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise CheckFailed(f"unexpected XWD format {pixmap_format}, {bits_per_pixel} bits a pixel")
    pixels = data[header_size + 12 * ncolors:]
    size = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    def pixel(x, y):
        start = y * bytes_per_line + x * size
        value = int.from_bytes(pixels[start:start + size], order)
        return tuple(channel(value, mask) for mask in masks)

    return width, height, pixel


def red_share(image, area):
    width, height, pixel = image
    x0, y0, w, h = area
    points = [(x, y) for x in range(x0, min(x0 + w, width)) for y in range(y0, min(y0 + h, height))]
    # The style shades a button, so "red" is a clearly red pixel, not pure red.
    red = sum(1 for x, y in points if (lambda r, g, b: r > 180 and r - max(g, b) > 60)(*pixel(x, y)))
    return red / max(1, len(points))


def write_png(path, image):
    width, height, pixel = image
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def errors_of(process):
    with open(process.log, encoding="utf-8", errors="replace") as f:
        return f.read()


def stop(process):
    """Ends rvkrun as a desktop session would: a stop request, its clean-up, and the exit code 128 + SIGTERM that
    says so (a death by the signal itself would read as a negative code here)."""
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=DEADLINE_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        raise CheckFailed("rvkrun did not end after SIGTERM")
    if process.returncode != 128 + signal.SIGTERM:
        raise CheckFailed(f"rvkrun ended with {process.returncode} after SIGTERM: " + errors_of(process))


def check(rvkrun):
    with tempfile.TemporaryDirectory() as workdir, Desktop(workdir) as desktop:
        program = os.path.join(workdir, "desktop.rvk")
        with open(program, "w", encoding="utf-8") as f:
            f.write(PROGRAM)
        process = desktop.rvkrun(rvkrun, program)
        deadline = time.monotonic() + DEADLINE_SECONDS
        window = until(deadline, f"a mapped window titled {TITLE}", lambda: desktop.managed_window(TITLE), process)
        # Painting follows mapping: grab until the button shows, or the deadline.
        button = until(deadline, "the red button in a grab of the window",
                       lambda: (lambda image: image if red_share(image, BUTTON) > 0.5 else None)(desktop.grab(window)),
                       process)
        # Beside the button, the same height: the window's own (white) background.
        background = (BUTTON[0] + BUTTON[2] + 20, BUTTON[1], 40, BUTTON[3])
        if red_share(button, background) > 0.05:
            raise CheckFailed("the window's background is red too: the grab does not tell the button apart")
        on_top = until(deadline, f"a mapped window titled {ON_TOP_TITLE}",
                       lambda: desktop.managed_window(ON_TOP_TITLE), process)
        if "_NET_WM_STATE_ABOVE" not in desktop.xprop("-id", on_top, "_NET_WM_STATE"):
            raise CheckFailed("the window shown 常に手前 is not kept above the others")
        framed = until(deadline, "the frame of the first window", lambda: frame_extents(desktop, window), process)
        if not any(framed):
            raise CheckFailed("the ordinary window has no frame: the frame check cannot tell the kinds apart")
        if until(deadline, "the frame of the borderless window", lambda: frame_extents(desktop, on_top),
                 process) != (0, 0, 0, 0):
            raise CheckFailed("the borderless window got a frame")
        stop(process)
        errors = errors_of(process)
        if errors:
            raise CheckFailed(f"rvkrun wrote to standard error:\n{errors}")
    print(f"ok: window {window} titled {TITLE} mapped by openbox; its button reads red in a grab; "
          f"{ON_TOP_TITLE} borderless and above")


def screenshot(rvkrun, program, png):
    with tempfile.TemporaryDirectory() as workdir, Desktop(workdir) as desktop:
        process = desktop.rvkrun(rvkrun, os.path.abspath(program))
        deadline = time.monotonic() + DEADLINE_SECONDS
        window = until(deadline, "the program's window", lambda: desktop.managed_window("Ruvaki"), process)
        # The window painted: its grab is no longer one colour.
        until(deadline, "the window's contents",
              lambda: (lambda w, h, p: True if len({p(x, y) for x in range(0, w, 7) for y in range(0, h, 7)}) > 2
                       else None)(*desktop.grab(window)), process)
        write_png(png, desktop.grab_screen())
        stop(process)
    print(f"saved {png}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("rvkrun")
    parser.add_argument("--screenshot", nargs=2, metavar=("PROGRAM", "PNG"))
    args = parser.parse_args()
    rvkrun = os.path.abspath(args.rvkrun)
    missing = missing_tools()
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/install-deps.sh installs them)")
        return SKIP
    try:
        if args.screenshot:
            screenshot(rvkrun, *args.screenshot)
        else:
            check(rvkrun)
    except CheckFailed as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
