#!/usr/bin/env python3
# Draws the gallery's small pictures (check box and radio button marks) as 24-bit BMP strips
# with the frame-grid marker: 6 cells of 16 x 16 in one row, framed and separated by 1-pixel
# lines. Cells: normal, hover, checked, checked hover, disabled, disabled checked.
# Run it in this folder to write CalmCheck.bmp and CalmRadio.bmp again.
import math
import struct

CELL = 16
CELLS = 6
W = CELLS * CELL + CELLS + 1
H = CELL + 2
LINE = (236, 239, 243)
BORDER = (150, 160, 178)
ACCENT = (70, 110, 160)
ACCENT_HOVER = (96, 136, 186)
HOVER_FILL = (236, 243, 252)
GREY = (190, 194, 200)
GREY_FILL = (240, 241, 243)
WHITE = (255, 255, 255)


def blend(a, b, t):
    return tuple(int(round(a[i] * (1 - t) + b[i] * t)) for i in range(3))


def cell_styles():
    return [
        (BORDER, WHITE, None),
        (ACCENT, HOVER_FILL, None),
        (ACCENT, ACCENT, WHITE),
        (ACCENT_HOVER, ACCENT_HOVER, WHITE),
        (GREY, GREY_FILL, None),
        (GREY, GREY, GREY_FILL),
    ]


def check_cell(x, y, border, fill, mark):
    # A rounded square with a tick.
    inside = 1 <= x <= 14 and 1 <= y <= 14
    corner = (x in (1, 14)) and (y in (1, 14))
    if not inside or corner:
        return None
    edge = x in (1, 14) or y in (1, 14)
    if edge:
        return border
    if mark:
        # The tick: from (4, 8) down to (7, 11) and up to (12, 4), two pixels thick.
        def near(ax, ay, bx, by):
            px, py = x - ax, y - ay
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            dx, dy = px - t * vx, py - t * vy
            return math.hypot(dx, dy)
        d = min(near(4, 8, 7, 11), near(7, 11, 12, 4))
        if d < 1.0:
            return mark
        if d < 1.7:
            return blend(mark, fill, d - 0.7)
    return fill


def radio_cell(x, y, border, fill, mark):
    # A ring with a dot, smoothed at its edge.
    d = math.hypot(x + 0.5 - 8, y + 0.5 - 8)
    if d > 7.2:
        return None
    if d > 6.2:
        return blend(border, LINE, min(1.0, (d - 6.2)))
    if d > 5.4:
        return border
    if mark and d < 3.0:
        return mark if d < 2.4 else blend(mark, fill, (d - 2.4) / 0.6)
    return fill


def write(name, draw):
    pixels = [[LINE] * W for _ in range(H)]
    for i, (border, fill, mark) in enumerate(cell_styles()):
        ox = 1 + i * (CELL + 1)
        for y in range(CELL):
            for x in range(CELL):
                c = draw(x, y, border, fill, mark)
                pixels[1 + y][ox + x] = c if c else LINE
    row = ((W * 24 + 31) // 32) * 4
    data = b''
    for y in range(H - 1, -1, -1):
        line = b''.join(bytes((b, g, r)) for (r, g, b) in pixels[y])
        data += line + b'\0' * (row - len(line))
    grid = CELLS | (1 << 16)
    header = struct.pack('<IiiHHIIIIII', 40, W, H, 1, 24, 0, len(data), 5013779, grid, 0, 0)
    with open(name, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 54 + len(data), 0, 0, 54) + header + data)


write('CalmCheck.bmp', check_cell)
write('CalmRadio.bmp', radio_cell)
