# Calls a procedure of two arguments N times (N on the command line).
import sys


def add(a, b):
    return a + b


n = int(sys.argv[1])
total = 0
for i in range(1, n + 1):
    total = add(total, i)
print(total)
