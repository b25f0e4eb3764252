#!/usr/bin/env python3
"""Runs examples/turtle.rvk offscreen, lets it save its drawing as PNG and compares that, pixel for pixel, with the
checked-in turtle.png beside this script.

    check_turtle.py RVKRUN [--rebaseline]
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "..", "examples", "turtle.rvk")
GOLDEN = os.path.join(HERE, "turtle.png")


def pixels(path):
    """(width, height, rows of (r, g, b)) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace} not read here")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                pa, pb, pc = abs(guess - left), abs(guess - up), abs(guess - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main():
    rvkrun = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="rvk-turtle-") as folder:
        out = os.path.join(folder, "turtle.png")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=folder, XDG_RUNTIME_DIR=folder)
        done = subprocess.run([rvkrun, "--gui", "--dialogs=console", "--strict", EXAMPLE, out], env=env,
                              capture_output=True, text=True, timeout=120)
        if done.returncode != 0 or not os.path.exists(out):
            print(f"the example failed (exit {done.returncode}):\n{done.stdout}{done.stderr}")
            return 1
        if "--rebaseline" in sys.argv:
            shutil.copyfile(out, GOLDEN)
            print(f"rewrote {GOLDEN}")
            return 0
        width, height, rows = pixels(out)
        golden_width, golden_height, golden_rows = pixels(GOLDEN)
        if (width, height) != (golden_width, golden_height):
            print(f"size {width}x{height}, expected {golden_width}x{golden_height}")
            return 1
        differing = [(x, y) for y in range(height) for x in range(width) if rows[y][x] != golden_rows[y][x]]
        if differing:
            x, y = differing[0]
            print(f"{len(differing)} pixels differ; the first at {x},{y}: {rows[y][x]}, expected {golden_rows[y][x]}")
            return 1
    print(f"turtle.png: all {width * height} pixels match")
    return 0


if __name__ == "__main__":
    sys.exit(main())
