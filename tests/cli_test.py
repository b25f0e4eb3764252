#!/usr/bin/env python3
"""The rvkrun command line: options, run modes, exit codes and stop signals."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

RVKRUN = None
CONSOLE_ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
CONSOLE_ENV["RVKRUN_POWER_BACKEND"] = "record"  # never the real shut down
# No test reads or writes the user's own registry store.
REGISTRY_DIR = tempfile.mkdtemp()
CONSOLE_ENV["RVKRUN_REGISTRY"] = os.path.join(REGISTRY_DIR, "registry.reg")


def run(args, stdin=b"", executable=None, env=CONSOLE_ENV):
    return subprocess.run([executable or RVKRUN, *args], input=stdin, capture_output=True, env=env, timeout=30)


def wait_until_sleeping(process, seconds=20):
    """Waits (bounded) until the process sleeps: blocked in a read, not merely on its way to one."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and process.poll() is None:
        with open(f"/proc/{process.pid}/stat") as f:
            if f.read().rsplit(")", 1)[1].split()[0] == "S":
                return
        os.sched_yield()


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

    def test_what_cannot_be_a_program_file_is_a_usage_error_at_once(self):
        folder = os.path.join(self.dir, "folder.rvk")
        os.mkdir(folder)
        pipe = os.path.join(self.dir, "pipe.rvk")
        os.mkfifo(pipe)  # nobody writes to it: opening it must not wait for a writer
        huge = os.path.join(self.dir, "huge.rvk")
        with open(huge, "wb") as f:
            f.truncate(257 << 20)  # sparse: nothing is written
        for path, reason in ((folder, b"a folder"), (pipe, b"not a regular file"), ("/dev/zero", b"not a regular file"),
                             (huge, b"larger than")):
            with self.subTest(path=path):
                done = run(["--console", path])
                self.assertEqual(done.returncode, 2)
                self.assertIn(b"cannot read the program file", done.stderr)
                self.assertIn(reason, done.stderr)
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
        self.assertEqual(asked.stdout.decode(), "動いた\n\n")
        self.assertEqual(asked.stderr.decode(), "Ruvakiプログラムファイル名を入力してください。\n")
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
        self.assertEqual(process.stderr.readline().decode(), "名前は？\n")  # now waiting for the answer
        process.send_signal(signal.SIGTERM)
        out, _ = process.communicate(timeout=30)
        self.assertEqual(process.returncode, 128 + signal.SIGTERM)
        self.assertEqual(out, b"")

    def test_first_stop_signal_at_an_answer_prompt_stops_the_run(self):
        # Standard input stays open, so only the signal can end the wait for a line.
        for ask in ("名前は、入力（「名前は？」）", "答えは、質問（「続けますか」、はいといいえ）"):
            for sent in (signal.SIGINT, signal.SIGTERM):
                with self.subTest(ask=ask, signal=sent):
                    self.write(self.program, "「待つ」と表示\n" + ask + "\n「後」と表示\n")
                    process = subprocess.Popen([RVKRUN, "--console", self.program], stdin=subprocess.PIPE,
                                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=CONSOLE_ENV)
                    try:
                        self.assertEqual(process.stdout.readline().decode(), "待つ\n")
                        wait_until_sleeping(process)  # now waiting for the line (the only wait of the program)
                        process.send_signal(sent)
                        self.assertEqual(process.wait(timeout=30), 128 + sent)
                        self.assertNotIn("後", process.stdout.read().decode())
                    finally:
                        process.kill()
                        process.communicate()

    def test_running_out_of_memory_is_an_error_of_the_statement(self):
        if "ASAN_OPTIONS" in os.environ:
            self.skipTest("a sanitizer build reserves more address space than the limit leaves")
        import resource
        # Doubled 25 times, the text would need 670 MB beside its old 335 MB: more than the process may have.
        self.write(self.program, "Ａは、「あいうえおかきくけこ」\n25回繰り返す\n  Ａは、Ａ＆Ａ\n繰り返し終わり\n"
                                 "「後」と表示\n")

        def limit():
            resource.setrlimit(resource.RLIMIT_AS, (768 << 20, 768 << 20))

        done = subprocess.run([RVKRUN, "--console", self.program], capture_output=True, env=CONSOLE_ENV, timeout=60,
                              preexec_fn=limit)
        self.assertEqual((done.returncode, done.stdout.decode()), (0, "後\n"), done.stderr.decode())
        self.assertIn("メモリが足りません。\nＡは、Ａ＆Ａ\n［prog.rvk 3行目", done.stderr.decode())

    def test_stop_signal_ends_endless_loops_and_waits(self):
        # Endless inline and block loops; a long 待て waits an hour.
        for body in ("永遠に「」を繰り返す", "永遠に繰り返す\n繰り返し終わり", "3600を待て"):
            with self.subTest(body=body):
                self.write(self.program, "「始まり」と表示\n" + body + "\n「後」と表示\n")
                process = subprocess.Popen([RVKRUN, "--console", self.program], stdout=subprocess.PIPE,
                                           stderr=subprocess.PIPE, env=CONSOLE_ENV)
                self.assertEqual(process.stdout.readline().decode(), "始まり\n")  # now inside the loop or wait
                process.send_signal(signal.SIGINT)
                out, err = process.communicate(timeout=30)
                self.assertEqual(process.returncode, 128 + signal.SIGINT)
                self.assertEqual((out, err), (b"", b""))

    def test_stop_signal_ends_a_long_drawing(self):
        # A tree 24 levels deep draws 33 million segments; the stop request ends it.
        env = dict(CONSOLE_ENV, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=self.dir)
        self.write(self.program, "「始まり」と表示\n「100,24,30」で枝\n「後」と表示\n")
        process = subprocess.Popen([RVKRUN, "--gui", "--dialogs=console", self.program], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=env)
        self.assertEqual(process.stdout.readline().decode(), "始まり\n")
        # Once the GUI module is loaded the tree is being drawn (or about to be).
        maps = f"/proc/{process.pid}/maps"
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and process.poll() is None:
            with open(maps) as f:
                if "librvkgui" in f.read():
                    break
            os.sched_yield()
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 128 + signal.SIGINT)
        self.assertEqual((out, err), (b"", b""))

    def test_gui_mode_without_a_display_falls_back_to_the_terminal(self):
        done = run(["--gui", self.program])
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.decode(), "動いた\n\n")
        self.assertIn(b"using the terminal", done.stderr)

    def test_a_wayland_display_that_cannot_be_had_falls_back_to_the_terminal(self):
        # Nothing listens at the socket WAYLAND_DISPLAY names and no X server is named: Qt would abort the process.
        self.write(self.program, "「動いた」と表示\nボタン1を作る\nボタン1を作る\n「続いた」と表示\n")
        env = {**CONSOLE_ENV, "WAYLAND_DISPLAY": "wayland-rvk-none", "XDG_RUNTIME_DIR": self.dir}
        done = run([self.program], env=env)
        self.assertEqual(done.stdout.decode(), "動いた\n続いた\n")
        warnings = done.stderr.decode().splitlines()
        self.assertEqual([line for line in warnings if line.startswith("rvkrun:")],
                         [f"rvkrun: no GUI boxes (WAYLAND_DISPLAY=wayland-rvk-none: no Wayland compositor answers at "
                          f"{self.dir}/wayland-rvk-none); using the terminal"])
        # The program is told once, in one line, how to run it without a display.
        advice = [line for line in warnings if "xvfb-run rvkrun prog.rvk" in line]
        self.assertEqual(len(advice), 1)
        self.assertIn("QT_QPA_PLATFORM=offscreen rvkrun --gui prog.rvk", advice[0])

    def test_file_encoding_option_and_variable(self):
        self.write(self.program, "「漢」を「out.txt」へ保存\n")
        for args, variable, expected in [([], None, b"\x8a\xbf"), (["--file-encoding=utf-8"], None, "漢".encode()),
                                         ([], "UTF8", "漢".encode()), (["--file-encoding=cp932"], "utf-8", b"\x8a\xbf")]:
            env = dict(CONSOLE_ENV)
            if variable:
                env["RVKRUN_FILE_ENCODING"] = variable
            done = run(["--console", *args, self.program], env=env)
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(os.path.join(self.dir, "out.txt"), "rb") as f:
                self.assertEqual(f.read(), expected, (args, variable))
        for args, variable in [(["--file-encoding=latin1"], None), ([], "ebcdic")]:
            done = run(["--console", *args, self.program], env={**CONSOLE_ENV, "RVKRUN_FILE_ENCODING": variable or ""})
            self.assertEqual(done.returncode, 2)
            self.assertIn(b"utf-8 or cp932", done.stderr)

    def test_stop_signal_closes_an_open_message_box(self):
        env = dict(CONSOLE_ENV, QT_QPA_PLATFORM="offscreen")
        self.write(self.program, "「待っている」と表示\n「後」と表示\n")
        process = subprocess.Popen([RVKRUN, "--gui", self.program], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=env)
        # Wait (bounded) until the GUI module is loaded: the box is then being shown or about to be.
        maps = f"/proc/{process.pid}/maps"
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                with open(maps) as f:
                    if "librvkgui" in f.read():
                        break
            except FileNotFoundError:
                break
            if process.poll() is not None:
                break
            os.sched_yield()
        process.send_signal(signal.SIGTERM)
        out, _ = process.communicate(timeout=30)
        self.assertEqual(process.returncode, 128 + signal.SIGTERM)
        self.assertEqual(out, b"")

class ProtectionOptionTest(unittest.TestCase):
    """rvkrun --protection: the machine's user shows and sets what programs may do."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.store = os.path.join(self.dir, "config", "registry.reg")
        self.env = dict(CONSOLE_ENV, RVKRUN_REGISTRY=self.store)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def protection(self, *args):
        return run(["--protection", *args], env=self.env)

    def test_set_show_and_clear(self):
        shown = self.protection()
        self.assertEqual((shown.returncode, shown.stdout.decode()), (0, f"protection: none ({self.store})\n"))
        self.assertFalse(os.path.exists(self.store))  # showing writes nothing

        stored = self.protection("1145")
        self.assertEqual(stored.returncode, 0, stored.stderr)
        with open(self.store, encoding="utf-8") as f:
            self.assertIn('[HKEY_CURRENT_USER\\Software\\RVKScript\\Secure]\n"Key"="1145"\n', f.read())
        self.assertEqual(os.stat(self.store).st_mode & 0o777, 0o600)
        self.assertEqual(self.protection().stdout.decode(),
                         f"protection: 1145 ({self.store})\n"
                         "  group 1: file writing and document opening\n"
                         "  group 4: ask before every protected command\n")

        self.assertEqual(run(["--protection=005"], env=self.env).returncode, 0)
        self.assertIn("group 0: registry writing", self.protection().stdout.decode())
        cleared = self.protection("")
        self.assertEqual(cleared.returncode, 0)
        self.assertTrue(self.protection().stdout.decode().startswith("protection: none"))

    def test_what_is_not_an_intact_setting_is_a_usage_error_and_changes_nothing(self):
        self.assertEqual(self.protection("115").returncode, 0)
        with open(self.store, "rb") as f:
            before = f.read()
        for args in (["1a5"], ["015"], ["１１５"], ["00"], ["prog.rvk"], ["115", "prog.rvk"], ["-5"]):
            done = self.protection(*args)
            self.assertEqual(done.returncode, 2, args)
            self.assertIn(b"--protection", done.stderr, args)
            self.assertEqual(done.stdout, b"", args)
        with open(self.store, "rb") as f:
            self.assertEqual(f.read(), before)

    def test_a_store_that_cannot_be_written_fails_with_a_message(self):
        blocker = os.path.join(self.dir, "config")
        with open(blocker, "w") as f:
            f.write("a file where the folder should be")
        done = self.protection("115")
        self.assertEqual(done.returncode, 1)
        self.assertIn(b"rvkrun: cannot make the folder", done.stderr)

    def test_runs_read_the_setting_the_user_stored(self):
        program = os.path.join(self.dir, "prog.rvk")
        with open(program, "w", encoding="utf-8") as f:
            f.write("「動いた」と表示\n")
        self.assertEqual(self.protection("115").returncode, 0)
        intact = run(["--console", program], env=self.env)
        self.assertEqual((intact.stdout.decode(), intact.stderr), ("動いた\n", b""))
        os.makedirs(os.path.dirname(self.store), exist_ok=True)
        with open(self.store, "w", encoding="utf-8") as f:  # damaged by hand: the option never writes it
            f.write('[HKEY_CURRENT_USER\\Software\\RVKScript\\Secure]\n"Key"="015"\n')
        damaged = run(["--console", program], env=self.env)
        self.assertEqual(damaged.stdout.decode(), "動いた\n")
        self.assertIn("保護機能の設定が壊れています。", damaged.stderr.decode())


if __name__ == "__main__":
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    try:
        unittest.main()
    finally:
        shutil.rmtree(REGISTRY_DIR, ignore_errors=True)
