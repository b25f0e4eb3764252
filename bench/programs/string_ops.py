# N small texts (N on the command line), each cut, searched, measured and with a part replaced.
import sys

n = int(sys.argv[1])
total = 0
for i in range(1, n + 1):
    word = "abc-" + str(i) + "-xyz"
    word = word.replace("-", "_")
    total = total + (word.find("_") + 1) + len(word[:5]) + len(word[-3:])
print(total)
