# Cuts N lines of comma-separated fields (N on the command line) and adds up the second field of each.
import sys

n = int(sys.argv[1])
total = 0
for i in range(1, n + 1):
    line = "abc," + str(i) + ",def,ghi"
    parts = line.split(",")
    total = total + int(parts[1])
print(total)
