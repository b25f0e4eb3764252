# Builds a text of N characters (N on the command line) one at a time. CPython's += on a text that is not ASCII
# copies it every time, so the linear way in Python is a list of pieces joined once.
import sys

n = int(sys.argv[1])
parts = []
for _ in range(n):
    parts.append("あ")
text = "".join(parts)
print(len(text))
