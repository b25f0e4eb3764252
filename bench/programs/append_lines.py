# 2,000 lines appended to a file one at a time.
import os
import tempfile

path = os.path.join(tempfile.gettempdir(), "rvkrun-bench-append.txt")
open(path, "w", encoding="cp932").close()
for i in range(1, 2001):
    with open(path, "a", encoding="cp932", newline="") as f:
        f.write(f"行{i}\r\n")
with open(path, encoding="cp932", newline="") as f:
    # 行数 counts the CR LFs plus one: the empty line after the last one counts.
    print(f.read().count("\r\n") + 1)
os.remove(path)
