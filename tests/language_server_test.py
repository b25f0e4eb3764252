#!/usr/bin/env python3
"""rvkrun --lsp: a recorded exchange over standard input and output."""
import json
import os
import subprocess
import sys
import unittest

RVKRUN = None
URI = "file:///tmp/editor/prog.rvk"
PROGRAM = "Ａは、5\n手順は　倍（数）\n  数＊2を表示\n終わり\n足す\nＡを表示\n"


def frame(message):
    body = json.dumps(message, ensure_ascii=False).encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def unframe(data):
    messages = []
    while data:
        header, _, rest = data.partition(b"\r\n\r\n")
        length = int(header.split(b":")[1])
        messages.append(json.loads(rest[:length]))
        data = rest[length:]
    return messages


def serve(requests, raw=b""):
    done = subprocess.run([RVKRUN, "--lsp"], input=raw + b"".join(frame(r) for r in requests),
                          capture_output=True, timeout=30)
    return done.returncode, unframe(done.stdout)


def request(id, method, params=None):
    return {"jsonrpc": "2.0", "id": id, "method": method, **({"params": params} if params is not None else {})}


def notification(method, params):
    return {"jsonrpc": "2.0", "method": method, "params": params}


def position(line, character):
    return {"textDocument": {"uri": URI}, "position": {"line": line, "character": character}}


class LanguageServerTest(unittest.TestCase):
    def test_recorded_exchange(self):
        code, replies = serve([
            request(1, "initialize", {"processId": None, "rootUri": None, "capabilities": {}}),
            notification("initialized", {}),
            notification("textDocument/didOpen",
                         {"textDocument": {"uri": URI, "languageId": "ruvaki", "version": 1, "text": PROGRAM}}),
            request(2, "textDocument/hover", position(5, 2)),      # Ａを|表示
            request(3, "textDocument/hover", position(0, 0)),      # a variable: nothing to say
            request(4, "textDocument/completion", position(5, 0)),
            notification("textDocument/didChange",
                         {"textDocument": {"uri": URI, "version": 2}, "contentChanges": [{"text": "Ａを表示\n"}]}),
            request(5, "shutdown"),
            notification("exit", {}),
        ])
        self.assertEqual(code, 0)
        by_id = {r["id"]: r for r in replies if "id" in r}
        notes = [r for r in replies if r.get("method") == "textDocument/publishDiagnostics"]

        capabilities = by_id[1]["result"]["capabilities"]
        self.assertEqual(capabilities["textDocumentSync"], 1)
        self.assertTrue(capabilities["hoverProvider"])

        # didOpen: the one unknown command, on its line, with the nearest name; didChange: none left.
        self.assertEqual(len(notes), 2)
        diagnostics = notes[0]["params"]["diagnostics"]
        self.assertEqual(len(diagnostics), 1, diagnostics)
        self.assertEqual(diagnostics[0]["range"]["start"], {"line": 4, "character": 0})
        self.assertEqual(diagnostics[0]["range"]["end"], {"line": 4, "character": 2})
        self.assertTrue(diagnostics[0]["message"].startswith("エラー番号1: "), diagnostics[0])
        self.assertIn("足せ", diagnostics[0]["message"])
        self.assertEqual(notes[1]["params"]["diagnostics"], [])

        hover = by_id[2]["result"]
        self.assertTrue(hover["contents"]["value"].startswith("表示（命令）"), hover)
        self.assertEqual(hover["range"], {"start": {"line": 5, "character": 2}, "end": {"line": 5, "character": 4}})
        self.assertIsNone(by_id[3]["result"])

        labels = {item["label"]: item for item in by_id[4]["result"]["items"]}
        self.assertEqual(labels["倍"]["detail"], "手順")
        self.assertEqual(labels["Ａ"]["detail"], "変数")
        self.assertIn("表示", labels)
        self.assertIn("文字数", labels)
        self.assertIsNone(by_id[5]["result"])

    def test_bad_messages_get_errors_and_the_server_goes_on(self):
        code, replies = serve([
            request(1, "textDocument/hover", position(0, 0)),  # before initialize
            request(2, "initialize", {"capabilities": {}}),
            request(3, "no/such/method"),
            request(4, "textDocument/hover", {"textDocument": {"uri": "file:///never/opened.rvk"},
                                              "position": {"line": 0, "character": 0}}),
            notification("exit", {}),
        ], raw=b"Content-Length: 5\r\n\r\n{oops")
        self.assertEqual(code, 1)  # exit without shutdown
        errors = [(r["id"], r["error"]["code"]) for r in replies if "error" in r]
        self.assertEqual(errors, [(None, -32700), (1, -32002), (3, -32601)])
        self.assertIsNone([r for r in replies if r.get("id") == 4][0]["result"])

    def test_end_of_input_without_exit(self):
        code, replies = serve([request(1, "initialize", {"capabilities": {}})])
        self.assertEqual(code, 1)
        self.assertEqual(len(replies), 1)


if __name__ == "__main__":
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
