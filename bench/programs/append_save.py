# Appends N lines to a file one at a time (the file and N on the command line), then counts its lines.
import sys

path, n = sys.argv[1], int(sys.argv[2])
open(path, "w").close()
for i in range(1, n + 1):
    with open(path, "a", encoding="cp932", newline="") as f:
        f.write("行" + str(i) + "\r\n")
with open(path, encoding="cp932", newline="") as f:
    print(f.read().count("\r\n") + 1)
