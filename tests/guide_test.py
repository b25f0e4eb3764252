#!/usr/bin/env python3
"""Every example in the guide runs as the guide says.

A ```ruvaki block is a program; the ```出力 block right after it is what it prints, and an ```エラー block after
that is what it reports on standard error (with its exit code 1). A ```ruvaki block without either is a program
for a window: it must pass --check. Examples are run from a file, in console mode, without colour."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

RVKRUN = None
GUIDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "guide.md")
ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
ENV.update({"NO_COLOR": "1", "RVKRUN_POWER_BACKEND": "record"})


def examples(markdown):
    """(line, program, expected output or None, expected errors or None) for each ```ruvaki block."""
    blocks = [(m.group(1), m.group(2), markdown.count("\n", 0, m.start()) + 1)
              for m in re.finditer(r"^```(\S*)\n(.*?)^```\n", markdown, re.S | re.M)]
    found = []
    for i, (kind, body, line) in enumerate(blocks):
        if kind != "ruvaki":
            continue
        following = [b for b in blocks[i + 1:i + 3]]
        out = err = None
        if following and following[0][0] == "出力":
            out = following[0][1]
            following = following[1:]
        if following and following[0][0] == "エラー":
            err = following[0][1]
        found.append((line, body, out, err))
    return found


class GuideTest(unittest.TestCase):
    def test_every_example(self):
        with open(GUIDE, encoding="utf-8") as f:
            found = examples(f.read())
        self.assertGreater(len(found), 0)
        folder = tempfile.mkdtemp()
        env = dict(ENV, RVKRUN_REGISTRY=os.path.join(folder, "registry.reg"))
        for line, program, out, err in found:
            with self.subTest(line=line):
                path = os.path.join(folder, "例.rvk")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(program)
                if out is None and err is None:
                    done = subprocess.run([RVKRUN, "--check", path], capture_output=True, env=env, timeout=30)
                    self.assertEqual(done.returncode, 0, done.stdout.decode() + done.stderr.decode())
                    continue
                done = subprocess.run([RVKRUN, "--console", path], capture_output=True, env=env, timeout=30,
                                      cwd=folder, stdin=subprocess.DEVNULL)
                self.assertEqual(done.stdout.decode(), out or "")
                self.assertEqual(done.stderr.decode(), err or "")
                self.assertEqual(done.returncode, 1 if err else 0)


if __name__ == "__main__":
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
