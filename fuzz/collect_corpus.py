#!/usr/bin/env python3
"""Builds the seed corpus of the fuzz targets from the golden programs (tests/programs).

collect_corpus.py OUT  writes OUT/<target>/<hash> files: whole programs for the statement reader and the decoders,
single lines for the expression evaluator, the text between もし and なら for the condition evaluator, the CSV
files for the CSV reader, and a small store for the registry store's reader. The corpus is made afresh on each
`make fuzz` and never checked in.
"""
import hashlib
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PROGRAMS = ROOT / "tests" / "programs"


def put(folder, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


# A store as the runtime writes it, with each kind of value, for the registry store's reader.
REGISTRY_SEED = (
    "Windows Registry Editor Version 5.00\n\n"
    "[HKEY_CURRENT_USER\\Software\\RVKScript\\Secure]\n"
    "\"Key\"=\"115\"\n"
    "@=\"default \\\"quoted\\\"\"\n"
    "\"Count\"=dword:0000002a\n"
    "\"Lines\"=hex(1):61,00,0a,00,62,00,00,00\n"
    "\"Paths\"=hex(2):41,00,\\\n  00,00\n\n"
    "[HKEY_CURRENT_USER\\Software\\RVKScript\\Secure\\Below]\n"
)


# Shapes that once cost memory or time out of proportion: a very long compound line, and deep nesting of inline
# loops, one-line もし, block loops and もし blocks.
def shape_seeds():
    body = "「a」を表示"
    for _ in range(300):
        body = "「" + body + "」を1回繰り返す"
    return [
        "。".join(["「a」を表示"] * 5000) + "\n",
        "「" + "は、" * 10000 + "」を表示\n",
        "。".join(["Ｎは、Ｎ＋1", "「（。）」を表示", "もし　1＝1 なら「a」を表示"] * 1000) + "\n",
        body + "\n",
        "もし　1＝1 なら、" * 2000 + "「a」を表示\n",
        "1回繰り返す\n" * 2000 + "「中」と表示\n" + "繰り返し終わり\n" * 2000,
        "もし　1＝1 なら\n" * 2000 + "「中」と表示\n" + "もし終わり\n" * 2000,
    ]


def main():
    out = pathlib.Path(sys.argv[1])
    put(out / "registry_store_fuzzer", REGISTRY_SEED.encode())
    for seed in shape_seeds():
        put(out / "statement_reader_fuzzer", seed.encode())
        put(out / "decoders_fuzzer", seed.encode())
    for path in sorted(PROGRAMS.rglob("*")):
        if not path.is_file():
            continue
        data = path.read_bytes()
        if path.suffix == ".csv":
            put(out / "csv_fuzzer", data)
        if path.suffix in (".txt", ".bin", ".csv"):
            put(out / "decoders_fuzzer", data)
        if path.suffix != ".rvk":
            continue
        put(out / "statement_reader_fuzzer", data)
        put(out / "decoders_fuzzer", data)
        text = data.decode("utf-8", "replace")
        for line in text.splitlines():
            line = line.strip()
            if not line or line.startswith(("’", "'")):
                continue
            # The phrases of a line: what a command receives before its particles, and what follows は、
            for phrase in re.split(r"[をにでとへ]|は、", line):
                if phrase.strip():
                    put(out / "expression_fuzzer", phrase.strip().encode())
            condition = re.search(r"もし[\s　]*(.*?)[\s　]*なら", line)
            if condition:
                # The first byte picks the test (0: find the operator in the text).
                put(out / "condition_fuzzer", b"\0" + condition.group(1).encode())


if __name__ == "__main__":
    main()
