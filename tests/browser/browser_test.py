#!/usr/bin/env python3
"""The web browser control (offscreen, on Qt WebEngine) against pages an HTTP server on 127.0.0.1 serves, which
this test starts and stops: addresses, titles, the page's text and source, history, the browser's own verbs,
offline mode, a page asking for a window of its own, and the properties a program may not write.

Skipped (exit 77), saying why, only when the web engine itself cannot start here: a probe program that opens a
local file never hears that the page has loaded.

  browser_test.py RVKRUN
"""
import functools
import http.server
import os
import subprocess
import sys
import tempfile
import threading
import unittest

RVKRUN = None
PAGES = {
    "first.html": "<html><head><meta charset=utf-8><title>最初</title></head><body><p>こんにちは</p><p>世界</p></body></html>",
    "second.html": "<html><head><meta charset=utf-8><title>次</title></head><body>二頁目</body></html>",
    "opener.html": "<html><head><meta charset=utf-8><title>開く</title><script>window.open('second.html')</script></head>"
                   "<body>窓</body></html>",
}

# Every program ends itself; the timer only keeps a broken engine from hanging the test.
GUARD = """タイマー99を作る
タイマー99の間隔は、60000
"""
GUARD_PROCEDURE = """
手順は　タイマー99が時間になった
	「時間切れ」を表示
	終了
終わり
"""


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def run(program, folder):
    path = os.path.join(folder, "program.rvk")
    with open(path, "w", encoding="utf-8") as f:
        f.write(program)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    # In a sanitizer build the web engine's own code (not ours) stops the run: it frees some objects through a type
    # of another size. That one check is left to the engine's makers.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "new_delete_type_mismatch=0"]))
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    done = subprocess.run([RVKRUN, "--gui", "--dialogs=console", path], cwd=folder, env=env, capture_output=True,
                          timeout=180)
    return done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace"), done.returncode


class Browser(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="rvk-browser-")
        for name, text in PAGES.items():
            with open(os.path.join(cls.folder, name), "w", encoding="utf-8") as f:
                f.write(text)
        handler = functools.partial(Quiet, directory=cls.folder)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = f"http://127.0.0.1:{cls.server.server_address[1]}"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def program(self, body):
        out, err, code = run(GUARD + body.replace("BASE", self.base) + GUARD_PROCEDURE, self.folder)
        self.assertNotIn("時間切れ", out, err)
        return out, err, code

    def test_pages_history_and_verbs(self):
        out, err, code = self.program("""段階は、0
ブラウザ1を作る
ブラウザ1のアドレスは、「BASE/first.html」
待機

手順は　ブラウザ1の読み込み完了
	段階は、段階＋1
	「【」＆段階＆「】」＆ブラウザ1のアドレス＆「 」＆ブラウザ1のタイトルを表示
	「状態 」＆ブラウザ1の状態＆「 戻る 」＆ブラウザ1の戻る＆「 進む 」＆ブラウザ1の進むを表示
	もし　段階＝1 なら
		ブラウザ1の内容を表示
		ブラウザ1のソースを表示
		ブラウザ1のアドレスは、「BASE/second.html」
	もし終わり
	もし　段階＝2 なら
		ブラウザ1を戻す
	もし終わり
	もし　段階＝3 なら
		ブラウザ1を更新
	もし終わり
	もし　段階＝4 なら
		ブラウザ1を進める
	もし終わり
	もし　段階＝5 なら
		終了
	もし終わり
終わり
""")
        base = self.base
        self.assertEqual(out, f"""【1】{base}/first.html 最初
状態 0 戻る 0 進む 0
こんにちは

世界
{PAGES['first.html'].replace("charset=utf-8", 'charset="utf-8"')}
【2】{base}/second.html 次
状態 0 戻る 1 進む 0
【3】{base}/first.html 最初
状態 0 戻る 0 進む 1
【4】{base}/first.html 最初
状態 0 戻る 0 進む 1
【5】{base}/second.html 次
状態 0 戻る 1 進む 0
""", err)
        self.assertEqual(code, 0, err)

    def test_local_file_and_read_only_properties(self):
        out, err, code = self.program("""ブラウザ1を作る
ブラウザ1のアドレスは、「first.html」
待機

手順は　ブラウザ1の読み込み完了
	ブラウザ1のタイトルを表示
	ブラウザ1の内容は、「書けない」
	ブラウザ1のタイトルは、「書けない」
	ブラウザ1を跳べ
	「続き」を表示
	終了
終わり
""")
        self.assertEqual(out, "最初\n続き\n", err)
        for expected in ("エラー番号102: ", "エラー番号99: ", "エラー番号1: 知らない命令です。"):
            self.assertIn(expected, err)
        self.assertEqual(code, 1, err)

    def test_offline_refuses_the_network_but_not_files(self):
        out, err, code = self.program("""段階は、0
ブラウザ1を作る
ブラウザ1のオフラインは、1
「オフライン 」＆ブラウザ1のオフラインを表示
ブラウザ1のアドレスは、「BASE/second.html」
待機

手順は　ブラウザ1の読み込み完了
	段階は、段階＋1
	もし　段階＝1 なら
		「ネット 」＆ブラウザ1の内容を表示
		ブラウザ1のアドレスは、「second.html」
	もし終わり
	もし　段階＝2 なら
		「ファイル 」＆ブラウザ1の内容を表示
		終了
	もし終わり
終わり
""")
        self.assertTrue(out.startswith("オフライン 1\n"), out + err)
        self.assertNotIn("ネット 二頁目", out)
        self.assertIn("ファイル 二頁目\n", out, err)
        self.assertEqual(code, 0, err)

    def test_a_new_window_opens_in_the_browser_the_answer_names(self):
        out, err, code = self.program("""ブラウザ1を作る
ブラウザ2を作る
ブラウザ1のアドレスは、「BASE/opener.html」
待機

手順は　ブラウザ1で新しいウィンドウ
	「新しい窓 」＆ブラウザ1の新アドレスを表示
	「ブラウザ2」で抜ける
終わり
手順は　ブラウザ2の読み込み完了
	「ブラウザ2 」＆ブラウザ2のタイトルを表示
	終了
終わり
""")
        self.assertEqual(out, f"新しい窓 {self.base}/second.html\nブラウザ2 次\n", err)
        self.assertEqual(code, 0, err)


def engine_starts(folder):
    with open(os.path.join(folder, "probe.html"), "w", encoding="utf-8") as f:
        f.write("<html><head><meta charset=utf-8><title>probe</title></head></html>")
    out, err, _ = run(GUARD + """ブラウザ1を作る
ブラウザ1のアドレスは、「probe.html」
待機

手順は　ブラウザ1の読み込み完了
	「読めた」を表示
	終了
終わり
""" + GUARD_PROCEDURE, folder)
    return "読めた" in out, err


def main():
    global RVKRUN
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    with tempfile.TemporaryDirectory(prefix="rvk-browser-probe-") as folder:
        started, err = engine_starts(folder)
    if "not available in this build" in err or "cannot be opened" in err:
        print("the browser module is missing or cannot be loaded:\n" + err[-2000:])
        sys.exit(1)
    if not started:
        print("skipped: the web engine does not start here:\n" + err[-2000:])
        sys.exit(77)
    unittest.main()


if __name__ == "__main__":
    main()
