# Sorts the numbers of a file (one per line, the file named on the command line) from the smallest.
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    numbers = [int(line) for line in f.read().split("\n") if line]
numbers.sort()
print(f"{numbers[0]},{numbers[499999]},{numbers[999999]}")
