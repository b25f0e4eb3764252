# Reads a CSV file (named on the command line) and sums its second column.
import csv
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    table = list(csv.reader(f))
total = sum(float(row[1]) for row in table if len(row) > 1)
print(int(total) if total == int(total) else total)
