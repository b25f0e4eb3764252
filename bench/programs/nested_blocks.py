# 2,500 loops nested inside each other around one statement, run 100 times. Python allows only 20 nested blocks
# in one function, so each level is a call.
import sys

sys.setrecursionlimit(10000)
n = 0


def level(depth):
    global n
    if depth == 0:
        n = n + 1
        return
    for _ in range(1):
        level(depth - 1)


for _ in range(100):
    level(2500)
print(n)
