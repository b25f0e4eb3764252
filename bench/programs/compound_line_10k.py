# One line of 10000 statements joined by ";", made and run at run time.
n = 0
line = "n = n + 1;" * 10000 + "print(n)"
exec(line)
