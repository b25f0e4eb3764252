# One line of 1000000 statements joined by ";", made and run at run time.
n = 0
line = "n = n + 1;" * 1000000 + "print(n)"
exec(line)
