# One line of 100000 statements joined by ";", made and run at run time.
n = 0
line = "n = n + 1;" * 100000 + "print(n)"
exec(line)
