#!/usr/bin/env python3
"""圧縮 and 解凍 against archives made by Python's zipfile and tarfile, and archives the runtime made read back by
them and by `unzip -t`; hostile archives (names and links that climb out, devices, bombs, damaged files) leave
nothing outside their folder and no half-written file.

  archive_test.py RVKRUN
"""
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

RVKRUN = None


def run(folder, program, env=None):
    """Runs the program text in `folder`; (stdout, stderr, exit code)."""
    path = os.path.join(folder, "program.rvk")
    with open(path, "w", encoding="utf-8") as f:
        f.write(program)
    full_env = dict(os.environ)
    full_env.pop("DISPLAY", None)
    full_env["RVKRUN_REGISTRY"] = os.path.join(folder, "registry.reg")
    full_env.update(env or {})
    done = subprocess.run([RVKRUN, "--console", path], capture_output=True, env=full_env, cwd=folder, timeout=120)
    return done.stdout.decode(), done.stderr.decode(), done.returncode


def tree(folder):
    """{relative path: bytes, or "<dir>", or "-> target"} of everything below `folder`."""
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder)
            if os.path.islink(path):
                found[relative] = "-> " + os.readlink(path)
            elif os.path.isdir(path):
                found[relative] = "<dir>"
            else:
                with open(path, "rb") as f:
                    found[relative] = f.read()
    return found


def raw_zip_name(data, placeholder, raw):
    """Replaces a placeholder name of the same length in a zip's bytes: names in other code pages, no UTF-8 flag."""
    assert len(placeholder) == len(raw)
    return data.replace(placeholder, raw)


class ArchiveTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="rvk-archives-")
        self.work = os.path.join(self.folder, "work")
        os.makedirs(self.work)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def assertNoLeftovers(self, folder):
        for root, dirs, files in os.walk(folder):
            for name in files:
                self.assertFalse(name.startswith(".rvkrun-"), f"half-written file left: {root}/{name}")

    def test_unpacks_zip_and_tar_made_by_python(self):
        contents = {"a.txt": b"hello\n", "sub/b.bin": bytes(range(256)) * 40, "日本語の名前.txt": "中身".encode()}
        with zipfile.ZipFile(self.path("made.zip"), "w", zipfile.ZIP_DEFLATED) as z:
            for name, data in contents.items():
                z.writestr(name, data)
            z.writestr("empty/", b"")
        for suffix, mode in (("tar", "w"), ("tgz", "w:gz"), ("tar.bz2", "w:bz2"), ("tar.xz", "w:xz")):
            with tarfile.open(self.path("made." + suffix), mode) as t:
                for name, data in contents.items():
                    info = tarfile.TarInfo(name)
                    info.size = len(data)
                    info.mode = 0o750 if name == "a.txt" else 0o644
                    info.mtime = 1000000000
                    t.addfile(info, io.BytesIO(data))
        # A name in CP932 without the UTF-8 flag, as archivers of the language's home system write them.
        data = io.BytesIO()
        with zipfile.ZipFile(data, "w") as z:
            z.writestr("PLACEHOLDER.txt", b"sjis")
        with open(self.path("sjis.zip"), "wb") as f:
            f.write(raw_zip_name(data.getvalue(), b"PLACEHOLDER.txt", "ソフト表.txt".encode("cp932").ljust(15, b"_")))
        # A zip under a name that does not say what it is.
        shutil.copy(self.path("made.zip"), self.path("made.dat"))

        out, err, code = run(self.work, "\n".join(
            f"「{name}」を「out-{name}」へ解凍" for name in
            ("made.zip", "made.tar", "made.tgz", "made.tar.bz2", "made.tar.xz", "sjis.zip", "made.dat")) + "\n")
        self.assertEqual((err, code), ("", 0))
        expected = dict(contents)
        expected["sub"] = "<dir>"
        for name in ("made.zip", "made.tar", "made.tgz", "made.tar.bz2", "made.tar.xz", "made.dat"):
            got = tree(self.path("out-" + name))
            got.pop("empty", None)
            self.assertEqual(got, expected, name)
        self.assertEqual(os.stat(self.path("out-made.tgz", "a.txt")).st_mtime, 1000000000)
        self.assertTrue(os.access(self.path("out-made.tgz", "a.txt"), os.X_OK))
        self.assertEqual(tree(self.path("out-sjis.zip")), {"ソフト表.txt" + "_" * 3: b"sjis"})

    def test_packs_archives_others_read(self):
        os.makedirs(self.path("data", "sub", "deeper"))
        files = {"data/a.txt": b"alpha\n", "data/sub/日本.txt": "本文".encode(), "data/sub/deeper/z.bin": b"\0" * 70000}
        for name, data in files.items():
            with open(self.path(name), "wb") as f:
                f.write(data)
        os.chmod(self.path("data", "a.txt"), 0o755)
        out, err, code = run(self.work, "「data」を「pack.zip」へ圧縮\n"
                                         "「data/a.txt,data/sub/日本.txt」を「pair.tar.gz」へ圧縮\n"
                                         "「*.txt」を「pattern.tar」へ「data」から圧縮\n"
                                         "「data」を「data/inside.zip」へ圧縮\n")
        self.assertEqual((err, code), ("", 0))
        check = subprocess.run(["unzip", "-t", self.path("pack.zip")], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        with zipfile.ZipFile(self.path("pack.zip")) as z:
            names = {info.filename: info for info in z.infolist()}
            for name, data in files.items():
                self.assertEqual(z.read(name), data)
            self.assertTrue(names["data/sub/日本.txt"].flag_bits & 0x800, "UTF-8 names are marked UTF-8")
            self.assertEqual((names["data/a.txt"].external_attr >> 16) & 0o777, 0o755)
        with tarfile.open(self.path("pair.tar.gz")) as t:
            self.assertEqual(sorted(t.getnames()), ["a.txt", "sub/日本.txt"])
            self.assertEqual(t.extractfile("sub/日本.txt").read(), "本文".encode())
        with tarfile.open(self.path("pattern.tar")) as t:
            self.assertEqual(t.getnames(), ["a.txt"])
        with zipfile.ZipFile(self.path("data", "inside.zip")) as z:
            self.assertNotIn("data/inside.zip", z.namelist(), "an archive never packs itself")

    def test_packing_into_an_existing_archive_keeps_other_entries(self):
        with zipfile.ZipFile(self.path("keep.zip"), "w") as z:
            z.writestr("old.txt", b"old")
            z.writestr("new.txt", b"stale")
        with open(self.path("new.txt"), "wb") as f:
            f.write(b"fresh")
        out, err, code = run(self.work, "「new.txt」を「keep.zip」へ圧縮\n")
        self.assertEqual((err, code), ("", 0))
        with zipfile.ZipFile(self.path("keep.zip")) as z:
            self.assertEqual(sorted(z.namelist()), ["new.txt", "old.txt"])
            self.assertEqual((z.read("old.txt"), z.read("new.txt")), (b"old", b"fresh"))

    def test_hostile_archives_stay_inside_their_folder(self):
        with zipfile.ZipFile(self.path("climb.zip"), "w") as z:
            z.writestr("../escape.txt", b"out")
            z.writestr("a/../../escape2.txt", b"out")
            z.writestr("/absolute.txt", b"kept inside")
            z.writestr("C:\\windows\\drive.txt", b"kept inside")
        with tarfile.open(self.path("links.tar"), "w") as t:
            def add(name, kind=tarfile.REGTYPE, link="", data=b""):
                info = tarfile.TarInfo(name)
                info.type, info.linkname, info.size = kind, link, len(data)
                t.addfile(info, io.BytesIO(data) if data else None)
            add("out", tarfile.SYMTYPE, os.path.join(self.folder, "outside"))
            add("out/planted.txt", data=b"through a link")
            add("up", tarfile.SYMTYPE, "../../outside")
            add("hard", tarfile.LNKTYPE, "../../outside/secret")
            add("device", tarfile.CHRTYPE)
            add("fifo", tarfile.FIFOTYPE)
            add("fine", tarfile.SYMTYPE, "sub/../ok.txt")
            add("ok.txt", data=b"ok")
        outside = os.path.join(self.folder, "outside")
        os.makedirs(outside)
        with open(os.path.join(outside, "secret"), "wb") as f:
            f.write(b"secret")
        # A link to outside that was already in the destination is never written through.
        os.makedirs(self.path("pre"))
        os.symlink(outside, self.path("pre", "out"))
        with tarfile.open(self.path("through.tar"), "w") as t:
            info = tarfile.TarInfo("out/planted.txt")
            info.size = 4
            t.addfile(info, io.BytesIO(b"evil"))
        before = tree(self.folder)
        out, err, code = run(self.work, "「climb.zip」を「zip」へ解凍\n「links.tar」を「tar」へ解凍\n"
                                         "「through.tar」を「pre」へ解凍\n")
        after = tree(self.folder)
        self.assertEqual({k: v for k, v in after.items() if not k.startswith("work/")},
                         {k: v for k, v in before.items() if not k.startswith("work/")}, "nothing changed outside")
        self.assertEqual(tree(self.path("zip")), {"absolute.txt": b"kept inside", "windows": "<dir>",
                                                  "windows/drive.txt": b"kept inside"})
        got = tree(self.path("tar"))
        self.assertEqual(got, {"out": "<dir>", "out/planted.txt": b"through a link", "fine": "-> sub/../ok.txt",
                               "ok.txt": b"ok"})
        self.assertEqual(err.count("エラー番号208"), 3, err)
        for name in ("../escape.txt", "a/../../escape2.txt", "up", "hard", "device", "fifo"):
            self.assertIn(name, err)
        self.assertIn("a link or a file is in the way", err)
        self.assertNoLeftovers(self.folder)

    def test_bombs_and_damaged_archives_end_with_a_report(self):
        with zipfile.ZipFile(self.path("bomb.zip"), "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("first.txt", b"small")
            z.writestr("zeros.bin", b"\0" * (8 << 20))
        with zipfile.ZipFile(self.path("many.zip"), "w") as z:
            for i in range(50):
                z.writestr(f"f{i}.txt", b"x")
        with zipfile.ZipFile(self.path("whole.zip"), "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("big.bin", os.urandom(300000))
        with open(self.path("whole.zip"), "rb") as f:
            data = f.read()
        with open(self.path("cut.zip"), "wb") as f:
            f.write(data[:len(data) // 2])
        with open(self.path("noise.bin"), "wb") as f:
            f.write(os.urandom(4096))
        out, err, code = run(self.work, "「bomb.zip」を「bomb」へ解凍\n「many.zip」を「many」へ解凍\n"
                                         "「cut.zip」を「cut」へ解凍\n「noise.bin」を「noise」へ解凍\n"
                                         "「missing.zip」を「x」へ解凍\n「続く」を表示\n",
                             env={"RVKRUN_ARCHIVE_MAX_BYTES": "1000000", "RVKRUN_ARCHIVE_MAX_ENTRIES": "10"})
        self.assertEqual(out, "続く\n")
        self.assertIn("the archive unpacks to more than 1000000 bytes", err)
        self.assertIn("the archive holds more than 10 entries", err)
        self.assertEqual(err.count("エラー番号208"), 3, err)
        self.assertIn("エラー番号206", err)
        self.assertIn("missing.zipが見つかりません", err)
        self.assertFalse(os.path.exists(self.path("bomb", "zeros.bin")))
        self.assertFalse(os.path.exists(self.path("cut", "big.bin")))
        self.assertNoLeftovers(self.work)

    def test_kinds_that_cannot_be_written(self):
        with open(self.path("a.txt"), "w") as f:
            f.write("a")
        with open(self.path("x.gca"), "wb") as f:
            f.write(b"GCA0" + os.urandom(100))
        out, err, code = run(self.work, "「a.txt」を「a.lzh」へ圧縮\n「a.txt」を「a.gca」へ圧縮\n"
                                         "「a.txt」を「a.cab」へ圧縮\n「a.txt」を「a.what」へ圧縮\n"
                                         "「x.gca」を「g」へ解凍\n「nothing.txt」を「n.zip」へ圧縮\n")
        for message in ("LZH形式の圧縮はできません。", "GCA形式の圧縮はできません。", "CAB形式の圧縮はできません。",
                        "圧縮形式が不明です。", "GCA archives cannot be read on this system",
                        "nothing.txtが見つかりません"):
            self.assertIn(message, err)
        self.assertEqual(sorted(os.listdir(self.work)), ["a.txt", "program.rvk", "x.gca"])


def main():
    global RVKRUN
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    RVKRUN = os.path.abspath(sys.argv.pop(1))
    return 0 if unittest.main(exit=False).result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
