# A dictionary of N keys (N on the command line): every key written, then read and written back ten times over.
import sys

n = int(sys.argv[1])
table = {}
for i in range(1, n + 1):
    table["鍵" + str(i)] = i
total = 0
for _ in range(10):
    for i in range(1, n + 1):
        table["鍵" + str(i)] = table["鍵" + str(i)] + 1
        total = total + table["鍵" + str(i)]
print(total)
