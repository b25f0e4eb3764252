# Adds up the counter of a loop of N passes (N on the command line).
import sys

n = int(sys.argv[1])
total = 0
for i in range(1, n + 1):
    total = total + i
print(total)
