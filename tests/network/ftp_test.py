#!/usr/bin/env python3
"""The FTP object against a pyftpdlib server on 127.0.0.1 that this test starts and stops: downloads and uploads
through ダウンロード and アップロード with full addresses, failures reported with the object's own messages, and no
password in any message. Exit 77, saying why, when pyftpdlib is not installed.

  ftp_test.py RVKRUN
"""
import logging
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

try:
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer
except ImportError:
    DummyAuthorizer = None
    # The Debian package installs pyftpdlib for the system's own Python: another Python hands the test to it.
    SYSTEM_PYTHON = "/usr/bin/python3"
    if os.path.exists(SYSTEM_PYTHON) and os.path.realpath(sys.executable) != os.path.realpath(SYSTEM_PYTHON):
        os.execv(SYSTEM_PYTHON, [SYSTEM_PYTHON, os.path.abspath(__file__)] + sys.argv[1:])

RVKRUN = None
PASSWORD = "s3cret-pass"


class FtpTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="rvk-ftp-")
        self.home = os.path.join(self.folder, "server")
        self.work = os.path.join(self.folder, "work")
        os.makedirs(os.path.join(self.home, "docs"))
        os.makedirs(self.work)
        with open(os.path.join(self.home, "docs", "remote.txt"), "wb") as f:
            f.write("リモートの中身\n".encode())
        authorizer = DummyAuthorizer()
        authorizer.add_user("user", PASSWORD, self.home, perm="elradfmw")
        handler = type("Handler", (FTPHandler,), {"authorizer": authorizer, "passive_ports": None})
        quiet = logging.getLogger("pyftpdlib")
        quiet.setLevel(logging.CRITICAL)
        if not quiet.handlers:
            quiet.addHandler(logging.NullHandler())
        self.server = ThreadedFTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, kwargs={"timeout": 0.1}, daemon=True)
        self.thread.start()
        self.base = f"ftp://user:{PASSWORD}@127.0.0.1:{self.server.address[1]}"

    def tearDown(self):
        self.server.close_all()
        self.thread.join(10)
        shutil.rmtree(self.folder)

    def run_program(self, program):
        path = os.path.join(self.work, "program.rvk")
        with open(path, "w", encoding="utf-8") as f:
            f.write(program)
        env = {k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy") and k != "DISPLAY"}
        env["RVKRUN_REGISTRY"] = os.path.join(self.folder, "registry.reg")
        done = subprocess.run([RVKRUN, "--console", path], capture_output=True, env=env, cwd=self.work, timeout=120)
        return done.stdout.decode(), done.stderr.decode()

    def test_download_and_upload(self):
        with open(os.path.join(self.work, "local.txt"), "wb") as f:
            f.write(b"uploaded bytes\n" * 1000)
        out, err = self.run_program(
            f"「{self.base}/docs/remote.txt」を「got.txt」へダウンロード\n"
            f"「local.txt」を「{self.base}/incoming/new.txt」へアップロード\n"
            f"「local.txt」を「{self.base}/docs/」へアップロード\n")
        self.assertEqual((out, err), ("", ""))
        with open(os.path.join(self.work, "got.txt"), "rb") as f:
            self.assertEqual(f.read(), "リモートの中身\n".encode())
        for remote in (("incoming", "new.txt"), ("docs", "local.txt")):
            with open(os.path.join(self.home, *remote), "rb") as f:
                self.assertEqual(f.read(), b"uploaded bytes\n" * 1000)

    def test_failures_use_the_objects_messages_without_the_password(self):
        with open(os.path.join(self.work, "kept.txt"), "wb") as f:
            f.write(b"old")
        port = self.server.address[1]
        out, err = self.run_program(
            f"「{self.base}/docs/none.txt」を「kept.txt」へダウンロード\n"
            f"「ftp://user:wrong-{PASSWORD}@127.0.0.1:{port}/docs/remote.txt」を「kept.txt」へダウンロード\n"
            f"「nothing.txt」を「{self.base}/x.txt」へアップロード\n"
            "「remote.txt」を「kept.txt」へダウンロード\n"
            "「続く」を表示\n")
        self.assertEqual(out, "続く\n")
        self.assertIn("エラー番号703", err)
        self.assertIn(f"ftp://127.0.0.1:{port}/docs/none.txt（", err)
        self.assertIn("をダウンロードできませんでした", err)
        self.assertEqual(err.count("エラー番号701"), 2, err)
        self.assertIn("nothing.txtが見つかりません", err)
        self.assertNotIn(PASSWORD, err)
        with open(os.path.join(self.work, "kept.txt"), "rb") as f:
            self.assertEqual(f.read(), b"old")
        self.assertEqual([n for n in os.listdir(self.work) if n.startswith(".rvkrun-")], [])


def main():
    global RVKRUN
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    if DummyAuthorizer is None:
        print("skipped: python3-pyftpdlib is not installed (scripts/install-deps.sh installs it)")
        return 77
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    return 0 if unittest.main(exit=False).result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
