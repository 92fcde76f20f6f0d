i = 0
k = 0
while i < 1000000:
    k = k + i * 3
    i = i + 1
