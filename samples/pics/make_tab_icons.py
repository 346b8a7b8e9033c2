#!/usr/bin/env python3
"""Draws the tab state icons (close, wait, new tab; four states each) as 32 x 32 icon files.

The glyph sits in the top-left 16 x 16 pixels, where the tab strip shows it; the rest of the
icon is transparent. Run from anywhere: the files are written beside this script.
"""
import math
import os
import struct

SIZE = 32
SUB = 4  # sub-samples per pixel side for smooth edges


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0.0)] * SIZE for _ in range(SIZE)]

    def paint(self, inside, rgb, alpha=1.0):
        """Paints colour rgb over the pixels where inside(x, y) holds (by coverage)."""
        for y in range(16):
            for x in range(16):
                hits = 0
                for sy in range(SUB):
                    for sx in range(SUB):
                        if inside(x + (sx + 0.5) / SUB, y + (sy + 0.5) / SUB):
                            hits += 1
                a = alpha * hits / (SUB * SUB)
                if a <= 0:
                    continue
                r0, g0, b0, a0 = self.px[y][x]
                out = a + a0 * (1 - a)
                mix = lambda c1, c0: (c1 * a + c0 * a0 * (1 - a)) / out
                self.px[y][x] = (mix(rgb[0], r0), mix(rgb[1], g0), mix(rgb[2], b0), out)

    def disc(self, cx, cy, r, rgb, alpha=1.0):
        self.paint(lambda x, y: math.hypot(x - cx, y - cy) <= r, rgb, alpha)

    def line(self, ax, ay, bx, by, width, rgb, alpha=1.0):
        self.paint(lambda x, y: seg_dist(x, y, ax, ay, bx, by) <= width / 2, rgb, alpha)

    def ico(self):
        rows = b""
        for y in reversed(range(SIZE)):
            for x in range(SIZE):
                r, g, b, a = self.px[y][x]
                rows += bytes((int(round(b)), int(round(g)), int(round(r)), int(round(a * 255))))
        mask = b""
        for y in reversed(range(SIZE)):
            bits = 0
            for x in range(SIZE):
                if self.px[y][x][3] == 0:
                    bits |= 1 << (31 - x)
            mask += struct.pack(">I", bits)
        header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
        image = header + rows + mask
        return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22) + image


SLATE = (0x5A, 0x64, 0x82)
MIST = (0x9A, 0xA4, 0xB8)
PALE = (0xD6, 0xDE, 0xEA)
BLUE = (0x2F, 0x6E, 0xC0)
ROSE = (0xC0, 0x4A, 0x4A)
WHITE = (0xFF, 0xFF, 0xFF)
C = 7.5  # glyph centre


def cancel(number):
    c = Canvas()
    cross = {4: MIST, 3: SLATE, 1: SLATE, 2: WHITE}[number]
    if number == 3:
        c.disc(C, C, 7, PALE)
    if number == 2:
        c.disc(C, C, 7, ROSE)
    for (ax, ay, bx, by) in ((4.5, 4.5, 10.5, 10.5), (10.5, 4.5, 4.5, 10.5)):
        c.line(ax, ay, bx, by, 1.7, cross)
    return c


def wait(number):
    c = Canvas()
    colour = {4: MIST, 3: SLATE, 2: BLUE, 1: BLUE}[number]
    if number == 1:
        c.disc(C, C, 7, PALE)
    for k in range(8):
        angle = k * math.pi / 4
        c.disc(C + 4.6 * math.cos(angle), C + 4.6 * math.sin(angle), 1.3, colour, 0.25 + 0.75 * k / 7)
    return c


def empty(number):
    c = Canvas()
    colour = {4: MIST, 3: SLATE, 2: BLUE, 1: WHITE}[number]
    if number == 3:
        c.disc(C, C, 7, PALE)
    if number == 1:
        c.disc(C, C, 7, BLUE)
    c.line(C, 3.5, C, 11.5, 1.8, colour)
    c.line(3.5, C, 11.5, C, 1.8, colour)
    return c


here = os.path.dirname(os.path.abspath(__file__))
for name, draw in (("CancelIcon", cancel), ("WaitIcon", wait), ("EmptyIcon", empty)):
    for number in range(1, 5):
        with open(os.path.join(here, "%s%d.ico" % (name, number)), "wb") as f:
            f.write(draw(number).ico())
