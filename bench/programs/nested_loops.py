# Two loops, N by 1,000 (N on the command line), adding up the products of their counters.
import sys

n = int(sys.argv[1])
total = 0
for i in range(1, n + 1):
    for j in range(1, 1001):
        total = total + i * j
print(total)
