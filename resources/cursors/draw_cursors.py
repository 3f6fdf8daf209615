#!/usr/bin/env python3
"""Draws the 15 custom cursors as 32 x 32 text pictures: '#' black, '-' white, '.' clear.

Run from anywhere; it rewrites CURSOR_1 .. CURSOR_15 beside itself. Every black shape gets a
white rim so that the cursor shows on dark images as well as on light ones. The hot spots are
not stored here: the cursor table in cursors.cpp holds them, and each picture is drawn so that
its hot spot falls on a black pixel."""
import math
import os

N = 32


class Canvas:
    def __init__(self):
        self.px = [[0] * N for _ in range(N)]  # 0 clear, 1 black, 2 white

    def set(self, x, y, v=1):
        if 0 <= x < N and 0 <= y < N:
            self.px[y][x] = v

    def line(self, x0, y0, x1, y1, v=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, v)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def rect(self, x0, y0, x1, y1, v=1, fill=False):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if fill or x in (x0, x1) or y in (y0, y1):
                    self.set(x, y, v)

    def circle(self, cx, cy, r, v=1, fill=False):
        for y in range(N):
            for x in range(N):
                d = math.hypot(x - cx, y - cy)
                if (fill and d <= r + 0.5) or (not fill and abs(d - r) < 0.6):
                    self.set(x, y, v)

    def polygon(self, pts, v=1, fill=True):
        if fill:
            for y in range(N):
                for x in range(N):
                    if inside(x + 0.5, y + 0.5, pts):
                        self.set(x, y, v)
        for (a, b) in zip(pts, pts[1:] + pts[:1]):
            self.line(a[0], a[1], b[0], b[1], v)

    def glyph(self, x0, y0, rows):
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c == '#':
                    self.set(x0 + dx, y0 + dy)

    def rim(self):
        out = [row[:] for row in self.px]
        for y in range(N):
            for x in range(N):
                if self.px[y][x] != 0:
                    continue
                for ny in range(y - 1, y + 2):
                    for nx in range(x - 1, x + 2):
                        if 0 <= nx < N and 0 <= ny < N and self.px[ny][nx] == 1:
                            out[y][x] = 2
        self.px = out

    def text(self):
        return "\n".join("".join(".#-"[v] for v in row) for row in self.px) + "\n"


def inside(x, y, pts):
    c = False
    for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            c = not c
    return c


def cross_hair(c, gap=2, reach=12):
    c.line(16, 16 - reach, 16, 16 - gap - 1)
    c.line(16, 16 + gap + 1, 16, 16 + reach)
    c.line(16 - reach, 16, 16 - gap - 1, 16)
    c.line(16 + gap + 1, 16, 16 + reach, 16)
    c.set(16, 16)


def arrow(c):
    # The standard pointer, tip at 0, 0.
    c.polygon([(0, 0), (0, 15), (4, 11), (7, 18), (9, 17), (6, 10), (11, 10)])


LETTERS = {
    'R': ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    'G': [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    'B': ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
}


def draw(slot):
    c = Canvas()
    if slot == 1:  # idle: a cross hair
        cross_hair(c)
    elif slot == 2:  # dynamic zoom: a magnifier centred on the hot spot
        c.circle(16, 16, 7)
        c.circle(16, 16, 8)
        c.line(13, 16, 19, 16)
        c.line(16, 13, 16, 19)
        for d in range(3):
            c.line(22 + d, 21, 29, 28 - d)
            c.line(21, 22 + d, 28 - d, 29)
    elif slot == 3:  # selecting: a pointer dragging a dotted frame
        arrow(c)
        for x in range(14, 30, 2):
            c.set(x, 14)
            c.set(x, 28)
        for y in range(14, 30, 2):
            c.set(14, y)
            c.set(28, y)
    elif slot == 4:  # busy: a pointer beside an hourglass
        arrow(c)
        c.line(16, 12, 28, 12)
        c.line(16, 30, 28, 30)
        c.polygon([(17, 13), (27, 13), (22, 21)], fill=False)
        c.polygon([(22, 21), (27, 29), (17, 29)], fill=True)
    elif slot == 5:  # blend and clone: a brush whose bristle tip is the hot spot
        # Drawn along the diagonal: x = 16 + a + b, y = 16 - a + b (a along the handle, b across).
        def at(a, b):
            return (16 + a + b, 16 - a + b)
        c.polygon([at(0, 0), at(3, -2), at(5, -2), at(5, 2), at(3, 2)])
        c.polygon([at(5, -2), at(7, -2), at(7, 2), at(5, 2)], fill=False)
        c.polygon([at(7, -1), at(13, -1), at(13, 1), at(7, 1)])
    elif slot == 6:  # print placement: a four-way move
        c.line(16, 3, 16, 29)
        c.line(3, 16, 29, 16)
        for tip, a, b in [((16, 2), (13, 6), (19, 6)), ((16, 30), (13, 26), (19, 26)),
                          ((2, 16), (6, 13), (6, 19)), ((30, 16), (26, 13), (26, 19))]:
            c.polygon([tip, a, b])
        c.rect(15, 15, 17, 17, fill=True)
    elif slot in (7, 8, 9):  # picking the red, green or blue point: a cross hair and its letter
        cross_hair(c, reach=10)
        c.glyph(22, 20, LETTERS["RGB"[slot - 7]])
    elif slot == 10:  # eraser, resting on the middle of its bottom edge
        c.polygon([(4, 28), (14, 28), (28, 14), (18, 14)], fill=False)
        c.polygon([(4, 28), (14, 28), (18, 24), (8, 24)], fill=True)
        c.line(8, 24, 18, 24)
    elif slot == 11:  # spray can, spraying from the hot spot to the left
        c.rect(12, 13, 24, 30)
        c.rect(14, 8, 20, 12, fill=True)
        c.rect(8, 9, 13, 9, fill=True)
        c.line(13, 18, 23, 18)
        c.line(13, 25, 23, 25)
        for (x, y) in [(3, 9), (1, 7), (4, 5), (2, 11), (0, 10), (5, 13), (1, 3), (3, 15), (6, 7)]:
            c.set(x, y)
    elif slot == 12:  # installed, not used: a diamond target
        c.polygon([(16, 6), (26, 16), (16, 26), (6, 16)], fill=False)
        c.rect(15, 15, 17, 17, fill=True)
    elif slot == 13:  # colour pick: a pipette with its tip on the hot spot
        c.line(1, 30, 3, 28)
        for d in range(3):
            c.line(3 + d, 27, 17, 13 + d)
            c.line(3, 27 - d, 16 - d, 14)
        c.polygon([(15, 10), (21, 16), (24, 13), (18, 7)])
        c.circle(24, 7, 4, fill=True)
    elif slot == 14:  # rub-tune: a round rubbing pad with a centre mark
        c.circle(16, 16, 10)
        c.circle(16, 16, 9)
        for r in (2, 3):
            c.set(16 - r, 16)
            c.set(16 + r, 16)
            c.set(16, 16 - r)
            c.set(16, 16 + r)
        c.set(16, 16)
    elif slot == 15:  # flood: a tipped bucket pouring onto the hot spot
        c.polygon([(10, 12), (20, 2), (30, 12), (20, 22)], fill=False)
        c.polygon([(10, 12), (20, 22), (16, 26), (6, 16)], fill=True)
        c.line(20, 2, 26, 0)
        c.line(6, 16, 4, 18)
        c.line(4, 18, 4, 27)
        c.line(3, 22, 3, 27)
        c.line(5, 22, 5, 26)
    c.rim()
    return c.text()


here = os.path.dirname(os.path.abspath(__file__))
for slot in range(1, 16):
    with open(os.path.join(here, "CURSOR_%d" % slot), "w") as f:
        f.write(draw(slot))
