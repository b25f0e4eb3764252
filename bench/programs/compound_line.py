# One line of N statements joined by ";" (N on the command line), made and run at run time.
import sys

n = int(sys.argv[1])
c = 0
exec("c = c + 1;" * n + "print(c)")
