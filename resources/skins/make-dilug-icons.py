#!/usr/bin/env python3
# Draws the four small pictures of the letter-skip results view as 24-bit BMP files of 32 x 32:
# 211 a green arrow pointing up (drawn under the graph strip at the centre letter's place),
# 212 and 213 grey triangles pointing left and right (the centre row's markers when rows are
# cut), 214 a short grey bar (the markers when whole rows are shown). Magenta (255, 0, 255) is
# the transparent key colour; no picture uses it. Run it in this folder to write
# DilugIcon211.bmp ... DilugIcon214.bmp again.
import struct

SIZE = 32
KEY = (255, 0, 255)
GREEN = (0, 170, 40)
GREEN_EDGE = (0, 90, 20)
GREY = (128, 128, 128)
GREY_EDGE = (80, 80, 80)


def arrow(x, y):
    # Head: rows 1..9, widening from the tip at column 16; shaft: rows 10..18, columns 14..17.
    if 1 <= y <= 9:
        half = y - 1
        if 16 - half <= x <= 15 + half:
            edge = x in (16 - half, 15 + half) or y == 9
            return GREEN_EDGE if edge else GREEN
    if 10 <= y <= 18 and 14 <= x <= 17:
        edge = x in (14, 17) or y == 18
        return GREEN_EDGE if edge else GREEN
    return None


def triangle(x, y, pointing_left):
    # A triangle 9 columns wide (columns 1..9) and 13 rows high, centred on row 16.
    dy = abs(y - 16)
    if dy > 6:
        return None
    reach = 9 - (dy * 8) // 6  # columns covered, from the flat side
    if pointing_left:
        covered = 9 - reach + 1 <= x <= 9
    else:
        covered = 1 <= x <= reach
    if not covered:
        return None
    return GREY_EDGE if dy == 6 else GREY


def bar(x, y):
    # A short bar: columns 2..9, rows 15..17.
    if 2 <= x <= 9 and 15 <= y <= 17:
        return GREY_EDGE if y in (15, 17) else GREY
    return None


def write(name, draw):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            c = draw(x, y)
            row.append(KEY if c is None else c)
        rows.append(row)
    stride = (SIZE * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(name, "wb") as f:
        f.write(header + info + data)


write("DilugIcon211.bmp", arrow)
write("DilugIcon212.bmp", lambda x, y: triangle(x, y, True))
write("DilugIcon213.bmp", lambda x, y: triangle(x, y, False))
write("DilugIcon214.bmp", bar)
