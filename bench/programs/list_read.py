# Makes a list of N numbers (N on the command line), then reads every element five times over.
import sys

n = int(sys.argv[1])
a = []
for i in range(1, n + 1):
    a.append(i)
total = 0
for _ in range(5):
    for i in range(1, n + 1):
        total = total + a[i - 1]
print(total)
