# Writes every element of a list of N items (N on the command line), five times over.
import sys

n = int(sys.argv[1])
a = []
for p in range(1, 6):
    for i in range(1, n + 1):
        if i > len(a):
            a.append(i + p)
        else:
            a[i - 1] = i + p
print(f"{a[0]},{a[n - 1]},{len(a)}")
