text = ""
for _ in range(2000000):
    text = text + "あ"
print(len(text))
