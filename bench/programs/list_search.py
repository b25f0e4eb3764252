# Keeps the distinct values of N numbers (N on the command line) in a growing list, searching the list for each.
import sys

n = int(sys.argv[1])
a = []
for i in range(1, n + 1):
    value = (i * 7919) % (n // 2)
    if value not in a:
        a.append(value)
print(f"{len(a)},{a[-1]}")
