#!/usr/bin/env python3
"""The interactive prompt (rvkrun with no program on a terminal), driven through a pseudo-terminal."""
import os
import pty
import select
import subprocess
import sys
import tempfile
import unittest

RVKRUN = None
PROMPT = "ruvaki> "
MORE = "  ...> "


class Session:
    """rvkrun --console on a pseudo-terminal; reads what it writes until an expected text appears."""

    def __init__(self, env_changes=None):
        self.folder = tempfile.mkdtemp()
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update({"TERM": "dumb", "NO_COLOR": "1", "RVKRUN_POWER_BACKEND": "record",
                    "RVKRUN_REGISTRY": os.path.join(self.folder, "registry.reg")})
        env.update(env_changes or {})
        self.master, slave = pty.openpty()
        self.process = subprocess.Popen([RVKRUN, "--console"], stdin=slave, stdout=slave, stderr=slave,
                                        cwd=self.folder, env=env, close_fds=True)
        os.close(slave)
        self.seen = ""

    def read_until(self, text, seconds=20):
        """Everything written up to and including `text` (bounded wait; fails the test when it does not come)."""
        buffer = b""
        while text.encode() not in buffer:
            ready, _, _ = select.select([self.master], [], [], seconds)
            if not ready:
                raise AssertionError(f"no {text!r} in {buffer.decode(errors='replace')!r}")
            try:
                chunk = os.read(self.master, 4096)
            except OSError:  # the other side closed
                chunk = b""
            if not chunk:
                raise AssertionError(f"ended without {text!r}: {buffer.decode(errors='replace')!r}")
            buffer += chunk
        out = buffer.decode(errors="replace").replace("\r\n", "\n")
        self.seen += out
        return out

    def send(self, line):
        os.write(self.master, (line + "\n").encode())

    def finish(self):
        """Ctrl-D at the prompt; the exit code."""
        os.write(self.master, b"\x04")
        try:
            while select.select([self.master], [], [], 20)[0] and os.read(self.master, 4096):
                pass
        except OSError:  # the other side closed
            pass
        try:
            code = self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise AssertionError(f"the session did not end at Ctrl-D: {self.seen!r}")
        os.close(self.master)
        return code


class InteractiveTest(unittest.TestCase):
    def test_variables_blocks_and_procedures_stay_between_lines(self):
        s = Session()
        s.read_until(PROMPT)
        s.send("Ａは、5")
        s.read_until(PROMPT)
        s.send("Ａ＋1を表示")
        self.assertIn("6\n", s.read_until(PROMPT))
        # A block is read on until its end, then runs once.
        s.send("もし　Ａ＝5 なら")
        s.read_until(MORE)
        s.send("「五です」と表示")
        s.read_until(MORE)
        s.send("もし終わり")
        out = s.read_until(PROMPT)
        self.assertEqual(out.count("五です\n"), 1, out)
        # A procedure defined on one line is called from a later one, with the variables of the session.
        s.send("手順は　倍（数）")
        s.read_until(MORE)
        s.send("数＊2を表示")
        s.read_until(MORE)
        s.send("終わり")
        s.read_until(PROMPT)
        s.send("倍　Ａ")
        self.assertIn("10\n", s.read_until(PROMPT))
        self.assertEqual(s.finish(), 0, s.seen)

    def test_that_is_shown_when_a_line_changes_it(self):
        s = Session()
        s.read_until(PROMPT)
        s.send("「1＋2」を計算")
        self.assertIn("それ＝3\n", s.read_until(PROMPT))
        s.send("「a」を表示")  # それ is as it was: not shown again
        self.assertNotIn("それ", s.read_until(PROMPT))
        self.assertEqual(s.finish(), 0, s.seen)

    def test_an_error_is_shown_and_the_session_goes_on_to_end_with_exit_code_1(self):
        s = Session()
        s.read_until(PROMPT)
        s.send("足す")
        out = s.read_until(PROMPT)
        self.assertIn("エラー番号1:", out)
        self.assertIn("足せ", out)
        s.send("「続く」と表示")
        self.assertIn("続く\n", s.read_until(PROMPT))
        self.assertEqual(s.finish(), 1, s.seen)

    def test_end_command_ends_the_session(self):
        s = Session()
        s.read_until(PROMPT)
        s.send("「最後」と表示")
        s.read_until(PROMPT)
        s.send("終了")
        try:
            self.assertEqual(s.process.wait(timeout=20), 0, s.seen)
        finally:
            if s.process.poll() is None:
                s.process.kill()
                s.process.wait()
            os.close(s.master)


if __name__ == "__main__":
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
