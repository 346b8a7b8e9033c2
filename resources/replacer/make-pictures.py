#!/usr/bin/env python3
# Draws Replacer's toolbar pictures: seventeen 32 x 32 pictures on the see-through green
# (0, 255, 0) that the buttons leave out, three 40 x 40 button backgrounds (normal, hot,
# pressed) and the window icon "vider.uva" (an ICO file under that name).
# Run it in this folder to write buttons/*.bmp and vider.uva again.
import math
import os
import struct

S = 32
KEY = (0, 255, 0)
INK = (40, 52, 70)
PAPER = (250, 250, 246)
BLUE = (52, 110, 190)
LIGHT_BLUE = (150, 190, 235)
RED = (200, 48, 40)
GOLD = (226, 170, 40)
GREEN = (40, 150, 70)
GREY = (150, 156, 166)


class Picture:
    def __init__(self, w=S, h=S, fill=KEY):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.put(x, y0, c)
            self.put(x, y1, c)
        for y in range(y0, y1 + 1):
            self.put(x0, y, c)
            self.put(x1, y, c)

    def line(self, x0, y0, x1, y1, c, width=1.0):
        minx, maxx = int(min(x0, x1) - width - 1), int(max(x0, x1) + width + 1)
        miny, maxy = int(min(y0, y1) - width - 1), int(max(y0, y1) + width + 1)
        vx, vy = x1 - x0, y1 - y0
        length2 = vx * vx + vy * vy or 1
        for y in range(miny, maxy + 1):
            for x in range(minx, maxx + 1):
                t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / length2))
                if math.hypot(x - (x0 + t * vx), y - (y0 + t * vy)) <= width / 2:
                    self.put(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if math.hypot(x - cx, y - cy) <= r:
                    self.put(x, y, c)

    def ring(self, cx, cy, r, width, c):
        for y in range(int(cy - r - 2), int(cy + r + 3)):
            for x in range(int(cx - r - 2), int(cx + r + 3)):
                if abs(math.hypot(x - cx, y - cy) - r) <= width / 2:
                    self.put(x, y, c)

    def polygon(self, points, c):
        ys = [p[1] for p in points]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            xs = []
            for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
                if (ay <= y + 0.5 < by) or (by <= y + 0.5 < ay):
                    xs.append(ax + (y + 0.5 - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(int(math.ceil(a - 0.5)), int(math.floor(b - 0.5)) + 1):
                    self.put(x, y, c)

    def sheet(self, x0, y0, x1, y1, fold=6):
        self.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], PAPER)
        self.line(x0, y0, x1 - fold, y0, INK)
        self.line(x1 - fold, y0, x1, y0 + fold, INK)
        self.line(x1, y0 + fold, x1, y1, INK)
        self.line(x0, y1, x1, y1, INK)
        self.line(x0, y0, x0, y1, INK)
        self.line(x1 - fold, y0, x1 - fold, y0 + fold, INK)
        self.line(x1 - fold, y0 + fold, x1, y0 + fold, INK)

    def text_lines(self, x0, y0, x1, count, gap=4, c=GREY):
        for i in range(count):
            self.line(x0, y0 + i * gap, x1 - (i % 2) * 4, y0 + i * gap, c)

    def save_bmp(self, path):
        row = (self.w * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray()
            for r, g, b in self.px[y]:
                line += bytes((b, g, r))
            data += line + bytes(row - len(line))
        header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, self.w, self.h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
        with open(path, 'wb') as f:
            f.write(header + info + data)


def arrow(p, x0, y0, x1, y1, c, width=3.0, head=6):
    p.line(x0, y0, x1, y1, c, width)
    a = math.atan2(y1 - y0, x1 - x0)
    for side in (-1, 1):
        p.line(x1, y1, x1 - head * math.cos(a + side * 0.6), y1 - head * math.sin(a + side * 0.6), c, width)


def plus(p, cx, cy, r, c):
    p.rect(cx - r, cy - 1, cx + r, cy + 1, c)
    p.rect(cx - 1, cy - r, cx + 1, cy + r, c)


def clipboard(p):
    p.rect(6, 5, 25, 29, (176, 128, 72))
    p.frame(6, 5, 25, 29, INK)
    p.rect(9, 9, 22, 26, PAPER)
    p.rect(11, 3, 20, 7, GREY)
    p.frame(11, 3, 20, 7, INK)


def draw(name):
    p = Picture()
    if name == 'new23':  # a new script: a sheet with a star
        p.sheet(7, 3, 25, 29)
        p.text_lines(10, 14, 22, 4)
        p.disc(22, 8, 4, GOLD)
    elif name == 'recent':  # a clock
        p.disc(16, 16, 12, PAPER)
        p.ring(16, 16, 12, 2, INK)
        p.line(16, 16, 16, 8, INK, 2)
        p.line(16, 16, 22, 19, BLUE, 2)
    elif name == 'open222':  # an open folder
        p.polygon([(3, 9), (12, 9), (14, 12), (27, 12), (27, 27), (3, 27)], GOLD)
        p.polygon([(7, 16), (30, 16), (26, 27), (3, 27)], (245, 205, 100))
        p.line(3, 27, 26, 27, INK)
        p.line(3, 9, 3, 27, INK)
        p.line(7, 16, 30, 16, INK)
    elif name == 'save':  # a floppy disk
        p.rect(4, 4, 27, 27, BLUE)
        p.frame(4, 4, 27, 27, INK)
        p.rect(9, 4, 22, 12, PAPER)
        p.rect(18, 6, 20, 10, INK)
        p.rect(8, 17, 23, 27, (225, 230, 238))
    elif name == 'new':  # a new action: a plus
        p.disc(16, 16, 12, GREEN)
        plus(p, 16, 16, 7, PAPER)
    elif name == 'remove2':  # delete the action: a minus
        p.disc(16, 16, 12, RED)
        p.rect(9, 14, 23, 18, PAPER)
    elif name == 'single':  # run the selected action: one play mark
        p.polygon([(10, 6), (25, 16), (10, 26)], GREEN)
    elif name == 'go':  # run the list: two play marks
        p.polygon([(4, 7), (16, 16), (4, 25)], GREEN)
        p.polygon([(15, 7), (27, 16), (15, 25)], GREEN)
    elif name == 'paste':
        clipboard(p)
        p.text_lines(11, 13, 21, 4)
    elif name == 'RichPaste':  # paste with a coloured letter
        clipboard(p)
        p.line(11, 24, 16, 11, RED, 2.5)
        p.line(16, 11, 21, 24, RED, 2.5)
        p.line(13, 19, 19, 19, RED, 2)
    elif name == 'eye':  # fast load and save
        p.polygon([(3, 16), (9, 10), (16, 8), (23, 10), (29, 16), (23, 22), (16, 24), (9, 22)], PAPER)
        p.ring(16, 16, 6, 1.5, INK)
        p.disc(16, 16, 4, BLUE)
        p.disc(16, 16, 1.5, INK)
        for a, b in (((3, 16), (9, 10)), ((9, 10), (16, 8)), ((16, 8), (23, 10)), ((23, 10), (29, 16)),
                     ((29, 16), (23, 22)), ((23, 22), (16, 24)), ((16, 24), (9, 22)), ((9, 22), (3, 16))):
            p.line(a[0], a[1], b[0], b[1], INK)
    elif name == 'exe_on_files_list':  # run over a list of files
        for i in range(3):
            p.sheet(3 + i * 3, 3 + i * 3, 17 + i * 3, 21 + i * 3, 4)
        p.polygon([(19, 14), (30, 21), (19, 28)], GREEN)
    elif name == 'copy':  # two sheets
        p.sheet(4, 3, 19, 22, 5)
        p.sheet(12, 9, 27, 29, 5)
        p.text_lines(15, 18, 24, 3)
    elif name == 'delete':  # clear the text: a cross
        p.line(8, 8, 24, 24, RED, 4)
        p.line(24, 8, 8, 24, RED, 4)
    elif name == 'up':
        arrow(p, 16, 27, 16, 6, BLUE, 4, 8)
    elif name == 'down':
        arrow(p, 16, 5, 16, 26, BLUE, 4, 8)
    elif name == 'options':  # three dots on a slider
        for i, x in enumerate((8, 16, 24)):
            p.disc(x, 16, 3.5, (INK, BLUE, INK)[i])
    return p


NAMES = ['new23', 'recent', 'open222', 'save', 'new', 'remove2', 'single', 'go', 'paste', 'RichPaste', 'eye',
         'exe_on_files_list', 'copy', 'delete', 'up', 'down', 'options']


def background(top, bottom, edge):
    p = Picture(40, 40)
    for y in range(40):
        t = y / 39
        c = tuple(int(round(top[i] * (1 - t) + bottom[i] * t)) for i in range(3))
        p.rect(0, y, 39, y, c)
    p.frame(0, 0, 39, 39, edge)
    return p


def write_icon(path):
    # One 32 x 32 image, 32 bits with alpha, in an ICO container.
    p = Picture(fill=(0, 0, 0))
    alpha = [[0] * S for _ in range(S)]
    for y in range(S):
        for x in range(S):
            d = math.hypot(x - 15.5, y - 15.5)
            if d <= 14.5:
                alpha[y][x] = 255
                p.px[y][x] = BLUE if d > 12 else PAPER
    # Two arrows that swap: the replacement.
    for (x0, y0, x1, y1, c) in ((8, 12, 23, 12, RED), (23, 20, 8, 20, GREEN)):
        q = Picture(fill=None)
        arrow(q, x0, y0, x1, y1, c, 2.5, 5)
        for y in range(S):
            for x in range(S):
                if q.px[y][x] is not None and alpha[y][x]:
                    p.px[y][x] = q.px[y][x]
    pixels = bytearray()
    for y in range(S - 1, -1, -1):
        for x in range(S):
            r, g, b = p.px[y][x]
            pixels += bytes((b, g, r, alpha[y][x]))
    mask = bytes(4 * S)  # the AND mask (rows of 32 bits), all drawn through the alpha
    info = struct.pack('<IiiHHIIiiII', 40, S, S * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + pixels + mask
    header = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', S, S, 0, 0, 1, 32, len(image), 22)
    with open(path, 'wb') as f:
        f.write(header + image)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, 'buttons')
    os.makedirs(folder, exist_ok=True)
    for name in NAMES:
        draw(name).save_bmp(os.path.join(folder, name + '.bmp'))
    background((255, 255, 255), (226, 234, 244), (190, 200, 214)).save_bmp(os.path.join(folder, 'bg1.bmp'))
    background((255, 252, 232), (250, 226, 160), (214, 180, 96)).save_bmp(os.path.join(folder, 'bg2.bmp'))
    background((214, 226, 242), (250, 252, 255), (120, 140, 170)).save_bmp(os.path.join(folder, 'bg3.bmp'))
    write_icon(os.path.join(here, 'vider.uva'))


if __name__ == '__main__':
    main()
