#!/usr/bin/env python3
"""An installed rvkrun works from its prefix alone: `cmake --install` into a temporary prefix, then the installed
rvkrun prints its version, runs hello, makes a real window offscreen with the Qt module from the prefix's own
library folder, and packs a program with that module. Installed binaries are stripped and linked to their debug
files (unless the build installs them as built: Debug builds).

  install_test.py BUILD_DIR SOURCE_DIR [stripped|as-built]
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def sections(path):
    out = subprocess.run(["readelf", "-S", "--wide", path], capture_output=True, text=True, check=True).stdout
    return {word for line in out.splitlines() for word in line.split() if word.startswith(".")}


def main():
    build, source = sys.argv[1], sys.argv[2]
    stripped = (sys.argv[3] if len(sys.argv) > 3 else "stripped") == "stripped"
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory(prefix="rvkrun-install-") as prefix:
        done = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
        if done.returncode != 0:
            print(done.stdout + done.stderr)
            return 1
        rvkrun = os.path.join(prefix, "bin", "rvkrun")
        for path in ["bin/rvkrun", "lib/rvkrun/librvkgui.so", "share/man/man1/rvkrun.1",
                     "share/doc/rvkrun/README.md", "share/doc/rvkrun/examples/hello.rvk", "include/rvkrun/rvk.h"]:
            check(os.path.isfile(os.path.join(prefix, path)), f"not installed: {path}")

        built = os.path.join(build, "rvkrun")
        if stripped and ".debug_info" in sections(built):
            installed = sections(rvkrun)
            check(".debug_info" not in installed and ".symtab" not in installed, "installed rvkrun is not stripped")
            check(".gnu_debuglink" in installed, "installed rvkrun has no debug link")
            debug_file = os.path.join(prefix, "bin", ".debug", "rvkrun.debug")
            check(os.path.isfile(debug_file) and ".debug_info" in sections(debug_file),
                  "no debug info in bin/.debug/rvkrun.debug")
            # The link names the debug file and holds its CRC-32, which gdb checks before using it.
            with tempfile.TemporaryDirectory() as scratch:
                link = os.path.join(scratch, "link")
                subprocess.run(["objcopy", "--dump-section", f".gnu_debuglink={link}", rvkrun,
                                os.path.join(scratch, "copy")], check=True)
                with open(link, "rb") as f:
                    data = f.read()
            with open(debug_file, "rb") as f:
                crc = zlib.crc32(f.read())
            check(data.split(b"\0")[0] == b"rvkrun.debug" and struct.unpack("<I", data[-4:])[0] == crc,
                  "the debug link does not match bin/.debug/rvkrun.debug")

        # Nothing from the build tree may be found: run elsewhere, with a clean library path.
        env = {k: v for k, v in os.environ.items()
               if k not in ("LD_LIBRARY_PATH", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        work = os.path.join(prefix, "work")
        os.mkdir(work)

        def run(args, extra_env=None):
            return subprocess.run([rvkrun] + args, cwd=work, env={**env, **(extra_env or {})},
                                  capture_output=True, text=True, timeout=60)

        version = run(["--version"])
        check(version.returncode == 0 and version.stdout.startswith("rvkrun 1."), f"--version: {version}")

        shutil.copy(os.path.join(source, "examples", "hello.rvk"), work)
        hello = run(["--console", "hello.rvk"])
        check(hello.returncode == 0 and hello.stdout == "こんにちは\n" and hello.stderr == "", f"hello: {hello}")

        # A real button has the widget's width; in the terminal it would not be made at all.
        with open(os.path.join(work, "window.rvk"), "w", encoding="utf-8") as f:
            f.write("ボタン1を作る\nボタン1の幅を表示\n終了\n")
        window = run(["--gui", "--dialogs=console", "window.rvk"], {"QT_QPA_PLATFORM": "offscreen", "LD_DEBUG": "files"})
        check(window.returncode == 0 and window.stdout.strip().isdigit() and int(window.stdout) > 0,
              f"window: {window.stdout!r} {window.returncode}")
        module = os.path.realpath(os.path.join(prefix, "lib", "rvkrun", "librvkgui.so"))
        loaded = {os.path.realpath(path) for path in re.findall(r"(/\S*librvkgui\.so)\b", window.stderr)}
        check(loaded == {module}, f"the Qt module was not loaded from {module}: {loaded}")

        packed = run(["--pack", "hello.rvk", "-o", "hello"])
        check(packed.returncode == 0 and "no GUI module" not in packed.stderr, f"--pack: {packed}")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
