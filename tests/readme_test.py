#!/usr/bin/env python3
"""The README's first example runs as shown: its first code block, saved as a program, prints the second block.

  readme_test.py RVKRUN README
"""
import os
import re
import subprocess
import sys
import tempfile


def main():
    rvkrun, readme = sys.argv[1], sys.argv[2]
    with open(readme, encoding="utf-8") as f:
        blocks = re.findall(r"^```[^\n]*\n(.*?)^```", f.read(), re.S | re.M)
    program, expected = blocks[0], blocks[1]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "hello.rvk")
        with open(path, "w", encoding="utf-8") as f:
            f.write(program)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        done = subprocess.run([rvkrun, "--console", path], capture_output=True, text=True, env=env, timeout=60)
    if done.returncode != 0 or done.stderr or done.stdout != expected:
        print(f"README example: exit {done.returncode}\nprinted: {done.stdout!r}\nexpected: {expected!r}\n"
              f"errors: {done.stderr}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
