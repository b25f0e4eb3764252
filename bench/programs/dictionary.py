# Writes and reads a dictionary of 100 keys, 20,000 times over.
table = {}
for i in range(1, 101):
    table["鍵" + str(i)] = i
total = 0
for _ in range(20000):
    for j in range(1, 101):
        total = total + table["鍵" + str(j)]
print(total)
