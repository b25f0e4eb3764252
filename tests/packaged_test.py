#!/usr/bin/env python3
"""Packaged executables: rvkrun --pack and --unpack, running one alone, and cleaning up its attachments."""
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

RVKRUN = None
BASE_ENV = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def encode_program(text):
    """The program digits the payload format defines, written independently of rvkrun."""
    digits = ""
    for c in text.replace("\r\n", "\n").replace("\n", "\x04"):
        code = c.encode("cp932")
        digits += code.hex().upper()
    return digits[::-1]


def block(name, data):
    return b"//FILE:" + name.encode("cp932") + b"," + str(len(data)).encode() + b"/\\" + data + b"/END/"


class PackagedTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp()
        src = os.path.join(cls.work, "src")
        os.makedirs(os.path.join(src, "pictures", "deeper"))
        with open(os.path.join(src, "pictures", "a.txt"), "w", encoding="cp932") as f:
            f.write("絵の説明")
        with open(os.path.join(src, "pictures", "deeper", "b.txt"), "w") as f:
            f.write("b")
        cls.hello = os.path.join(src, "hello.rvk")
        with open(cls.hello, "w", encoding="utf-8") as f:
            f.write("「こんにちは、ｶﾀｶﾅ」と表示\n実行形式を表示\nコマンドラインを表示\n"
                    "作業フォルダは、テンポラリフォルダ\n内容は、開け（「a.txt」）\n内容を表示\n"
                    "もし　コマンドライン＝「wait」 なら\n  「ready」と表示\n  永遠に「」を繰り返す\nもし終わり\n")
        cls.packed = os.path.join(cls.work, "hello")
        done = subprocess.run([RVKRUN, "--pack", cls.hello, os.path.join(src, "pictures"), "-o", cls.packed],
                              capture_output=True, env=BASE_ENV, timeout=120)
        assert done.returncode == 0, done.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work)

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.runtime_dir = os.path.join(self.dir, "runtime")
        os.mkdir(self.runtime_dir, 0o700)
        self.home = os.path.join(self.dir, "home")
        os.mkdir(self.home)
        self.env = dict(BASE_ENV, XDG_RUNTIME_DIR=self.runtime_dir, HOME=self.home)
        self.attachments = os.path.join(self.runtime_dir, "rvkrun", "attachments")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def alone(self, executable):
        """A copy of `executable` alone in an empty folder."""
        folder = os.path.join(self.dir, "alone")
        os.makedirs(folder, exist_ok=True)
        copy = os.path.join(folder, os.path.basename(executable))
        shutil.copy2(executable, copy)
        return copy

    def run_files(self):
        return glob.glob(os.path.join(self.attachments, "*", "*"))

    def test_a_copy_alone_runs_from_another_folder_and_leaves_nothing(self):
        copy = self.alone(self.packed)
        done = subprocess.run([copy, "x", "y z"], capture_output=True, env=self.env, cwd=self.home, timeout=60)
        self.assertEqual((done.returncode, done.stderr.decode()), (0, ""))
        self.assertEqual(done.stdout.decode(), 'こんにちは、ｶﾀｶﾅ\n実行ファイル\nx "y z"\n絵の説明\n')
        self.assertEqual(os.listdir(self.attachments), [])
        self.assertEqual(os.listdir(os.path.dirname(copy)), ["hello"])

    def test_a_stop_signal_still_removes_the_attachments(self):
        process = subprocess.Popen([self.alone(self.packed), "wait"], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=self.env)
        self.assertEqual(process.stdout.readline().decode(), "こんにちは、ｶﾀｶﾅ\n")
        for _ in range(3):
            process.stdout.readline()
        self.assertEqual(process.stdout.readline().decode(), "ready\n")  # now in the endless loop
        self.assertEqual(sorted(os.path.basename(p) for p in self.run_files()), ["a.txt", "b.txt"])
        process.send_signal(signal.SIGTERM)
        process.communicate(timeout=30)
        self.assertEqual(process.returncode, 128 + signal.SIGTERM)
        self.assertEqual(os.listdir(self.attachments), [])

    def test_folders_of_killed_runs_go_at_the_next_run(self):
        process = subprocess.Popen([self.packed, "wait"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   env=self.env)
        for _ in range(5):
            process.stdout.readline()
        process.kill()  # no chance to clean up
        process.communicate(timeout=30)
        self.assertEqual(len(os.listdir(self.attachments)), 1)
        done = subprocess.run([self.packed], capture_output=True, env=self.env, timeout=60)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(os.listdir(self.attachments), [])

    def test_a_runtime_folder_of_someone_else_is_refused(self):
        # A link planted where the per-user folder belongs is never followed.
        elsewhere = os.path.join(self.dir, "elsewhere")
        os.mkdir(elsewhere, 0o700)
        os.symlink(elsewhere, os.path.join(self.runtime_dir, "rvkrun"))
        done = subprocess.run([self.packed], capture_output=True, env=self.env, timeout=60)
        self.assertIn("ファイルが作成できませんでした。", done.stderr.decode())
        self.assertIn("not a folder of its own", done.stderr.decode())
        self.assertEqual(os.listdir(elsewhere), [])
        self.assertTrue(done.stdout.decode().startswith("こんにちは"))  # the program still runs

    def test_forged_payloads_extract_nothing_outside_the_folder(self):
        image = os.path.join(self.dir, "image")
        shutil.copy2(RVKRUN, image)
        program = ("作業フォルダは、テンポラリフォルダ\nファイル一覧（「*」）を表示\n" +
                   "開け（「same」）を表示\n")
        forged = os.path.join(self.dir, "forged")
        with open(RVKRUN, "rb") as f:
            data = f.read()
        payload = (b"INFO:" + encode_program(program).encode() + block("../../.bashrc", b"evil") +
                   block("..", b"x") + block("C:\\win\\ok.txt", b"ok") + block("same", b"1") +
                   block("same", b"2") + b"//FILE:cut,100/\\short")
        with open(forged, "wb") as f:
            f.write(data + payload)
        os.chmod(forged, 0o755)
        workdir = os.path.join(self.home, "a", "b")
        os.makedirs(workdir)
        done = subprocess.run([forged], capture_output=True, env=self.env, cwd=workdir, timeout=60)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stdout.decode(), ".bashrc,ok.txt,same\n2\n")
        self.assertIn("添付されたファイルを展開できません。", done.stderr.decode())
        self.assertIn("ファイルが作成できませんでした。\n..", done.stderr.decode())
        for root in (self.home, self.dir):
            self.assertFalse(os.path.exists(os.path.join(root, ".bashrc")))
        self.assertEqual(os.listdir(self.attachments), [])
        listed = subprocess.run([RVKRUN, "--unpack", forged], capture_output=True, env=BASE_ENV, timeout=60)
        self.assertEqual(listed.returncode, 1)
        self.assertEqual(listed.stdout.decode().splitlines()[1:3], ["4 ../../.bashrc", "1 .. (refused: not a plain file name)"])

    def test_unpack_lists_the_attachments(self):
        listed = subprocess.run([RVKRUN, "--unpack", self.packed], capture_output=True, env=BASE_ENV, timeout=60)
        self.assertEqual(listed.returncode, 0)
        lines = listed.stdout.decode().splitlines()
        with open(self.hello, encoding="utf-8") as f:
            characters = len(f.read().replace("\n", "\r\n"))
        self.assertEqual(lines[:3], [f"program: {characters} characters", "8 a.txt", "1 b.txt"])
        not_packed = subprocess.run([RVKRUN, "--unpack", RVKRUN], capture_output=True, env=BASE_ENV, timeout=60)
        self.assertEqual(not_packed.returncode, 2)
        self.assertIn(b"carries no program", not_packed.stderr)

    def test_pack_refuses_what_it_cannot_carry(self):
        src = os.path.join(self.dir, "src")
        os.makedirs(os.path.join(src, "one"))
        os.makedirs(os.path.join(src, "two"))
        for folder in ("one", "two"):
            with open(os.path.join(src, folder, "same.txt"), "w") as f:
                f.write(folder)
        emoji = os.path.join(src, "emoji.rvk")
        with open(emoji, "w", encoding="utf-8") as f:
            f.write("「ok」と表示\n「😀」と表示\n")
        out = os.path.join(self.dir, "out")
        cases = [
            ([os.path.join(src, "none.rvk")], "cannot read the program file"),
            ([self.hello, os.path.join(src, "one"), os.path.join(src, "two")], "two files are named same.txt"),
            ([emoji], "line 2 holds a character that CP932 cannot hold (U+D83D)"),
            ([self.hello, os.path.join(src, "missing.png")], "missing.png: no such file"),
        ]
        for inputs, message in cases:
            with self.subTest(message=message):
                done = subprocess.run([RVKRUN, "--pack", *inputs, "-o", out], capture_output=True, env=BASE_ENV,
                                      timeout=60)
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr.decode())
                self.assertFalse(os.path.exists(out))
                self.assertEqual(sorted(os.listdir(self.dir)), ["home", "runtime", "src"])

    def test_the_run_switch_still_runs_a_program_file(self):
        other = os.path.join(self.dir, "other.rvk")
        with open(other, "w", encoding="utf-8") as f:
            f.write("実行形式を表示\n")
        done = subprocess.run([self.packed, "/run", other], capture_output=True, env=self.env, timeout=60)
        self.assertEqual(done.stdout.decode(), "RVKファイル\n")
        packaged = subprocess.run([self.packed], capture_output=True, env=self.env, timeout=60)
        self.assertTrue(packaged.stdout.decode().startswith("こんにちは"))


if __name__ == "__main__":
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
