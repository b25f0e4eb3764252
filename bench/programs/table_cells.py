# Reads a table of three columns from a text file (named on the command line) and adds up its second and third
# columns cell by cell, three times over.
import sys

with open(sys.argv[1], encoding="cp932", newline="") as f:
    text = f.read()
if text.endswith("\r\n"):
    text = text[:-2]
table = [line.split(",") for line in text.split("\r\n")]
total = 0
for _ in range(3):
    for r in range(1, len(table) + 1):
        total = total + int(table[r - 1][1]) + int(table[r - 1][2])
print(total)
