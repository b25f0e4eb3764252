# Reads a text file (named on the command line) and goes through it line by line, three times, adding up the
# lengths of the lines.
import sys

with open(sys.argv[1], encoding="cp932", newline="") as f:
    lines = f.read().split("\r\n")
total = 0
for _ in range(3):
    for i in range(1, len(lines) + 1):
        total = total + len(lines[i - 1])
print(total)
