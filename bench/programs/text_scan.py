# Finds every comma of a text of N records (N on the command line) one find at a time.
import sys

n = int(sys.argv[1])
parts = []
for _ in range(n):
    parts.append("abcdefghij,")
text = "".join(parts)
count = 0
position = -1
while True:
    position = text.find(",", position + 1)
    if position < 0:
        break
    count = count + 1
print(count)
