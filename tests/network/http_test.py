#!/usr/bin/env python3
"""ダウンロード and ＨＴＴＰでダウンロード against HTTP servers on 127.0.0.1 that this test starts and stops: the exact
request bytes, progress, a missing page, redirects (a loop, one to another protocol), an answer without a length,
slow chunks, a server that stalls, a POST, page encodings, TLS with a certificate nobody vouches for.

  http_test.py RVKRUN
"""
import http.server
import os
import shutil
import socket
import socketserver
import ssl
import subprocess
import sys
import tempfile
import threading
import unittest

RVKRUN = None
BIG = bytes((i * 7 + i // 251) % 256 for i in range(2 << 20))


class Handler(socketserver.BaseRequestHandler):
    """A small HTTP/1.x server written on the socket, so that every byte it receives is kept and every byte it
    sends is chosen here."""

    def read_request(self):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = self.request.recv(65536)
            if not chunk:
                return data
            data += chunk
        head, _, body = data.partition(b"\r\n\r\n")
        length = 0
        for line in head.split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"content-length":
                length = int(value.strip())
        while len(body) < length:
            body += self.request.recv(65536)
        return head + b"\r\n\r\n" + body

    def send(self, status, body=b"", headers=(), length=True):
        head = f"HTTP/1.1 {status}\r\n".encode()
        for name, value in headers:
            head += f"{name}: {value}\r\n".encode()
        if length:
            head += f"Content-Length: {len(body)}\r\n".encode()
        head += b"Connection: close\r\n\r\n"
        self.request.sendall(head + body)

    def handle(self):
        request = self.read_request()
        self.server.requests.append(request)
        path = request.split(b" ")[1].decode() if b" " in request else ""
        if path == "/big.bin":
            self.send("200 OK", BIG)
        elif path == "/small.txt":
            self.send("200 OK", b"small\n")
        elif path == "/missing":
            self.send("404 Not Found", b"<html>error page</html>")
        elif path == "/redirect":
            self.send("302 Found", headers=[("Location", "/small.txt")])
        elif path == "/loop":
            self.send("302 Found", headers=[("Location", "/loop")])
        elif path == "/to-ftp":
            self.send("302 Found", headers=[("Location", f"ftp://127.0.0.1:{self.server.server_address[1]}/x")])
        elif path == "/nolength":
            self.send("200 OK", b"no length given, " * 1000, length=False)
        elif path == "/chunks":
            head = b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
            self.request.sendall(head)
            for i in range(50):
                piece = f"chunk {i};".encode()
                self.request.sendall(f"{len(piece):x}\r\n".encode() + piece + b"\r\n")
            self.request.sendall(b"0\r\n\r\n")
        elif path == "/stall":
            self.request.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npart of it")
            self.server.release.wait(30)
        elif path == "/form":
            self.send("200 OK", b"posted")
        elif path == "/euc":
            page = '<html><head><META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=EUC-JP"></head>日本語</html>'
            self.send("200 OK", page.encode("euc-jp"))
        elif path == "/utf8":
            self.send("200 OK", '<meta charset="utf-8">\n漢字と改行'.encode())
        elif path == "/header":
            self.send("200 OK", "見出し".encode("iso-2022-jp"), headers=[("Content-Type", "text/plain; charset=ISO-2022-JP")])
        elif path == "/sjis":
            self.send("200 OK", "シフトJIS".encode("cp932"))
        else:
            self.send("500 Internal Server Error")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, context=None):
        super().__init__(("127.0.0.1", 0), Handler)
        self.requests = []
        self.release = threading.Event()
        self.context = context
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)
        self.thread.start()

    def get_request(self):
        sock, address = super().get_request()
        if self.context:
            sock = self.context.wrap_socket(sock, server_side=True)
        return sock, address

    def url(self, path, scheme="http"):
        return f"{scheme}://127.0.0.1:{self.server_address[1]}{path}"

    def stop(self):
        self.release.set()
        self.shutdown()
        self.server_close()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class HttpTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="rvk-http-")
        self.server = Server()

    def tearDown(self):
        self.server.stop()
        shutil.rmtree(self.folder)

    def run_program(self, program, env=None):
        path = os.path.join(self.folder, "program.rvk")
        with open(path, "w", encoding="utf-8") as f:
            f.write(program)
        full_env = {k: v for k, v in os.environ.items() if not k.lower().endswith("_proxy") and k != "DISPLAY"}
        full_env["RVKRUN_REGISTRY"] = os.path.join(self.folder, "registry.reg")
        full_env.update(env or {})
        done = subprocess.run([RVKRUN, "--console", path], capture_output=True, env=full_env, cwd=self.folder,
                              timeout=120)
        return done.stdout.decode(), done.stderr.decode()

    def read(self, name):
        with open(os.path.join(self.folder, name), "rb") as f:
            return f.read()

    def leftovers(self):
        return [name for name in os.listdir(self.folder) if name.startswith(".rvkrun-")]

    def test_download_reports_progress_once_per_percent_and_sends_plain_requests(self):
        out, err = self.run_program(
            "処理状況は、進み具合\n"
            f"「{self.server.url('/big.bin')}」を「big.bin」へダウンロード\n"
            "手順は　進み具合（割合、番号、全体）\n"
            "割合を表示\n"
            "終わり\n")
        self.assertEqual(err, "")
        self.assertEqual(out.split(), [str(p) for p in range(101)])
        self.assertEqual(self.read("big.bin"), BIG)
        port = self.server.server_address[1]
        self.assertEqual(self.server.requests[0],
                         f"GET /big.bin HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUser-Agent: rvkrun\r\nAccept: */*\r\n"
                         "Cache-Control: no-cache\r\nPragma: no-cache\r\n\r\n".encode())

    def test_failures_keep_the_old_file(self):
        with open(os.path.join(self.folder, "kept.txt"), "wb") as f:
            f.write(b"old contents")
        urls = ["/missing", "/loop", "/to-ftp"]
        program = "".join(f"「{self.server.url(u)}」を「kept.txt」へダウンロード\n" for u in urls)
        program += f"「http://127.0.0.1:{free_port()}/x」を「kept.txt」へダウンロード\n「続く」を表示\n"
        out, err = self.run_program(program)
        self.assertEqual(out, "続く\n")
        self.assertEqual(err.count("エラー番号204"), 4, err)
        self.assertIn("/missing（HTTP 404）が見つかりません", err)
        self.assertIn("redirects", err.lower())
        self.assertEqual(self.read("kept.txt"), b"old contents")
        self.assertEqual(self.leftovers(), [])

    def test_redirects_answers_without_length_and_chunks(self):
        out, err = self.run_program(
            f"「{self.server.url('/redirect')}」を「r.txt」へダウンロード\n"
            f"「{self.server.url('/nolength')}」を「n.txt」へダウンロード\n"
            f"「{self.server.url('/chunks')}」を「c.txt」へダウンロード\n")
        self.assertEqual((out, err), ("", ""))
        self.assertEqual(self.read("r.txt"), b"small\n")
        self.assertEqual(self.read("n.txt"), b"no length given, " * 1000)
        self.assertEqual(self.read("c.txt"), b"".join(f"chunk {i};".encode() for i in range(50)))

    def test_a_stalled_server_ends_the_download(self):
        with open(os.path.join(self.folder, "kept.txt"), "wb") as f:
            f.write(b"old contents")
        out, err = self.run_program(f"「{self.server.url('/stall')}」を「kept.txt」へダウンロード\n「続く」を表示\n",
                                    env={"RVKRUN_NETWORK_TIMEOUT": "1"})
        self.assertEqual(out, "続く\n")
        self.assertIn("エラー番号999", err)
        self.assertEqual(self.read("kept.txt"), b"old contents")
        self.assertEqual(self.leftovers(), [])

    def test_form_post_and_page_encodings(self):
        out, err = self.run_program(
            f"ＨＴＴＰでダウンロード（「{self.server.url('/form')}」、「」、「a=1,b=2」）を表示\n"
            f"ＨＴＴＰでダウンロード（「{self.server.url('/euc')}」）を表示\n"
            f"ＨＴＴＰでダウンロード（「{self.server.url('/utf8')}」）を表示\n"
            f"ＨＴＴＰでダウンロード（「{self.server.url('/header')}」）を表示\n"
            f"ＨＴＴＰでダウンロード（「{self.server.url('/sjis')}」）を表示\n"
            f"ＨＴＴＰでダウンロード（「{self.server.url('/small.txt')}」、「ﾊﾞｲﾅﾘ」）を表示\n"
            f"ＨＴＴＰでダウンロード（「{self.server.url('/utf8')}」、「sjis」）を表示\n"
            f"ＨＴＴＰでダウンロード（「127.0.0.1:{self.server.server_address[1]}」、「」、「a=1」）を表示\n"
            f"ＨＴＴＰでダウンロード（「{self.server.url('/missing')}」）を表示\n")
        lines = out.split("\n")
        self.assertEqual(lines[0], "posted")
        self.assertIn("日本語", lines[1])
        self.assertEqual(lines[2:4], ['<meta charset="utf-8">', "漢字と改行"])
        self.assertEqual(lines[4:7], ["見出し", "シフトJIS", "115,109,97,108,108,10"])
        self.assertEqual(lines[7], '<meta charset="utf-8">')
        self.assertNotEqual(lines[8], "漢字と改行")  # read as the system code page, as the option says
        self.assertIn("アドレスの指定が正しくありません。", err)
        self.assertIn("エラー番号204", err)
        self.assertNotIn("error page", out)
        port = self.server.server_address[1]
        self.assertEqual(self.server.requests[0],
                         f"POST /form HTTP/1.0\r\nHost: 127.0.0.1:{port}\r\nUser-Agent: rvkrun\r\nAccept: */*\r\n"
                         "Cache-Control: no-cache\r\nPragma: no-cache\r\n"
                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\na=1&b=2".encode())

    def test_tls_certificates_are_verified(self):
        certificate = os.path.join(self.folder, "cert.pem")
        key = os.path.join(self.folder, "key.pem")
        made = subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                               "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                               "-keyout", key, "-out", certificate], capture_output=True)
        if made.returncode != 0:
            self.skipTest("openssl cannot make a certificate")
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
        secure = Server(context)
        try:
            program = f"「{secure.url('/small.txt', 'https')}」を「s.txt」へダウンロード\n"
            out, err = self.run_program(program)
            self.assertIn("エラー番号204", err)
            self.assertFalse(os.path.exists(os.path.join(self.folder, "s.txt")))
            out, err = self.run_program(program, env={"SSL_CERT_FILE": certificate})
            self.assertEqual(err, "")
            self.assertEqual(self.read("s.txt"), b"small\n")
        finally:
            secure.stop()


def main():
    global RVKRUN
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    return 0 if unittest.main(exit=False).result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
