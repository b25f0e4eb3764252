#!/usr/bin/env python3
"""Messages between running programs: two rvkrun processes talk through the mailbox of a temporary runtime folder."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

RVKRUN = None

LISTENER = """「通信」を「部屋」で受信に開始
「ready」と表示
待機
手順は　受信
  「A:」＆プログラム間メッセージを表示
  もし　プログラム間メッセージ＝「bye」 なら
    終了
  もし終わり
終わり
"""

SENDER = """「通信」を「部屋」で受信に開始
コマンドラインを送信
休憩
手順は　受信
  「B:」＆プログラム間メッセージを表示
終わり
"""


class MessagesTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.runtime = os.path.join(self.dir, "run")
        os.mkdir(self.runtime, 0o700)
        self.env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env["XDG_RUNTIME_DIR"] = self.runtime
        self.env["RVKRUN_REGISTRY"] = os.path.join(self.dir, "registry.reg")
        self.listener = self.write("listener.rvk", LISTENER)
        self.sender = self.write("sender.rvk", SENDER)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def mailbox(self):
        return sorted(os.listdir(os.path.join(self.runtime, "rvkrun", "mailbox")))

    def send(self, message):
        done = subprocess.run([RVKRUN, "--console", self.sender, message], capture_output=True, env=self.env,
                              timeout=30)
        self.assertEqual((done.returncode, done.stderr), (0, b""))
        return done.stdout.decode()

    def test_two_programs_exchange_messages(self):
        listener = subprocess.Popen([RVKRUN, "--console", self.listener], stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=self.env)
        self.assertEqual(listener.stdout.readline().decode(), "ready\n")
        # The sender receives its own message too; the listener, still waiting, keeps the mailbox alive after
        # the sender has ended.
        self.assertEqual(self.send("こんにちは"), "B:こんにちは\n")
        self.assertEqual(listener.stdout.readline().decode(), "A:こんにちは\n")
        self.assertEqual(self.send("bye"), "B:bye\n")
        out, err = listener.communicate(timeout=30)
        self.assertEqual((listener.returncode, out.decode(), err), (0, "A:bye\n", b""))
        self.assertEqual(self.mailbox(), [])  # the last listener took the channel with it

    def test_a_stop_signal_ends_the_wait_and_leaves_the_channel(self):
        listener = subprocess.Popen([RVKRUN, "--console", self.listener], stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=self.env)
        self.assertEqual(listener.stdout.readline().decode(), "ready\n")
        self.assertEqual(len(self.mailbox()), 1)  # its listener entry
        listener.send_signal(signal.SIGTERM)
        listener.communicate(timeout=30)
        self.assertEqual(listener.returncode, 128 + signal.SIGTERM)
        self.assertEqual(self.mailbox(), [])

    def test_a_message_of_a_program_killed_meanwhile_is_not_delivered_later(self):
        listener = subprocess.Popen([RVKRUN, "--console", self.listener], stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, env=self.env)
        self.assertEqual(listener.stdout.readline().decode(), "ready\n")
        self.send("こんにちは")
        self.assertEqual(listener.stdout.readline().decode(), "A:こんにちは\n")
        listener.kill()  # no chance to leave the channel
        listener.communicate(timeout=30)
        late = self.write("late.rvk", "「通信」を「部屋」で受信に開始\n休憩\n「nothing」と表示\n"
                                      "手順は　受信\n  「stale:」＆プログラム間メッセージを表示\n終わり\n")
        done = subprocess.run([RVKRUN, "--console", late], capture_output=True, env=self.env, timeout=30)
        self.assertEqual(done.stdout.decode(), "nothing\n")
        self.assertEqual(self.mailbox(), [])


if __name__ == "__main__":
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
