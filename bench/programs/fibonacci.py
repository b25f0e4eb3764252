# The N-th Fibonacci number (N on the command line) by plain recursion.
import sys


def fibo(n):
    if n < 2:
        return n
    return fibo(n - 1) + fibo(n - 2)


print(fibo(int(sys.argv[1])))
