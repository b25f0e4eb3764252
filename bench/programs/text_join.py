# Builds a text of 2,000,000 characters one at a time. CPython's += on a text that is not ASCII copies it every
# time, so the linear way in Python is a list of pieces joined once.
parts = []
for _ in range(2000000):
    parts.append("あ")
text = "".join(parts)
print(len(text))
