#!/usr/bin/env python3
"""The rvkrun command line: options, run modes, exit codes and stop signals."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

RVKRUN = None
CONSOLE_ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def run(args, stdin=b"", executable=None, env=CONSOLE_ENV):
    return subprocess.run([executable or RVKRUN, *args], input=stdin, capture_output=True, env=env, timeout=30)


class CommandLineTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.program = os.path.join(self.dir, "prog.rvk")
        self.write(self.program, "「動いた」と表示\nコマンドラインを表示\n")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, path, text):
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def test_missing_program_file_is_a_usage_error(self):
        done = run(["--console", os.path.join(self.dir, "none.rvk")])
        self.assertEqual(done.returncode, 2)
        self.assertIn(b"cannot read the program file", done.stderr)
        self.assertEqual(done.stdout, b"")

    def test_help_version_and_bad_options(self):
        self.assertIn(b"Usage: rvkrun", run(["--help"]).stdout)
        self.assertEqual(run(["--version"]).stdout, b"rvkrun 1.32.116\n")
        bad = run(["--bogus", self.program])
        self.assertEqual(bad.returncode, 2)
        self.assertIn(b"unknown option", bad.stderr)

    def test_run_switch_in_any_case(self):
        done = run(["--console", "/RUN", self.program, "x", "y z"])
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.decode(), '動いた\nx "y z"\n')

    def test_relative_program_file(self):
        done = subprocess.run([RVKRUN, "--console", "prog.rvk"], cwd=self.dir, capture_output=True,
                              env=CONSOLE_ENV, timeout=30)
        self.assertEqual(done.stdout.decode(), "動いた\n\n")

    def test_script_runner_by_name_and_without_a_file(self):
        script = os.path.join(self.dir, "RvkScript")
        os.symlink(RVKRUN, script)
        self.assertEqual(run(["--console", self.program], executable=script).stdout.decode(), "動いた\n\n")
        # Without a file it asks for one on the terminal; the end of input runs nothing.
        asked = run(["--console"], stdin=self.program.encode() + b"\n")
        self.assertEqual(asked.stdout.decode(), "Ruvakiプログラムファイル名を入力してください。\n動いた\n\n")
        cancelled = run(["--console"])
        self.assertEqual(cancelled.returncode, 0)
        self.assertNotIn("動いた", cancelled.stdout.decode())

    def test_strict_ends_at_the_first_error(self):
        self.write(self.program, "「前」と表示\nほげ\n「後」と表示\n")
        loose = run(["--console", self.program])
        self.assertEqual((loose.returncode, loose.stdout.decode()), (0, "前\n後\n"))
        strict = run(["--console", "--strict", self.program])
        self.assertEqual((strict.returncode, strict.stdout.decode()), (1, "前\n"))
        self.assertIn("エラー番号1", strict.stderr.decode())

    def test_stop_signal_ends_a_waiting_program(self):
        self.write(self.program, "名前は、入力（「名前は？」）\n「後」と表示\n")
        process = subprocess.Popen([RVKRUN, "--console", self.program], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=CONSOLE_ENV)
        self.assertEqual(process.stdout.readline().decode(), "名前は？\n")  # now waiting for the answer
        process.send_signal(signal.SIGTERM)
        out, _ = process.communicate(timeout=30)
        self.assertEqual(process.returncode, 128 + signal.SIGTERM)
        self.assertEqual(out, b"")

    def test_gui_mode_without_a_display_falls_back_to_the_terminal(self):
        done = run(["--gui", self.program])
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.decode(), "動いた\n\n")
        self.assertIn(b"using the terminal", done.stderr)


if __name__ == "__main__":
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
