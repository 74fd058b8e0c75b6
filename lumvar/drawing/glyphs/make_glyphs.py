#!/usr/bin/env python3
"""Draws the bitmap-button glyphs: 16-colour BMPs holding two images side by
side (normal, then disabled). Run it to regenerate the committed files."""
import math
import struct

# The 16-colour palette (B, G, R) in the classic order.
PALETTE = [
    (0, 0, 0), (0, 0, 128), (0, 128, 0), (0, 128, 128),
    (128, 0, 0), (128, 0, 128), (128, 128, 0), (192, 192, 192),
    (128, 128, 128), (0, 0, 255), (0, 255, 0), (0, 255, 255),
    (255, 0, 0), (255, 0, 255), (255, 255, 0), (255, 255, 255),
]
BLACK, DRED, DGREEN, OLIVE, DBLUE, PURPLE, TEAL, SILVER = range(8)
GREY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = range(8, 16)
BACK = OLIVE  # transparent key: the bottom-left pixel


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy or 1)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


class Img:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.p = [[BACK] * w for _ in range(h)]

    def line(self, pts, colour, r=1.2):
        for y in range(self.h):
            for x in range(self.w):
                for (ax, ay), (bx, by) in zip(pts, pts[1:]):
                    if seg_dist(x, y, ax, ay, bx, by) <= r:
                        self.p[y][x] = colour

    def ring(self, cx, cy, rad, colour, width=1.3, a0=0, a1=360):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                ang = math.degrees(math.atan2(-(y - cy), x - cx)) % 360
                inside = a0 <= ang <= a1 if a0 <= a1 else (ang >= a0 or ang <= a1)
                if abs(d - rad) <= width / 2 + 0.3 and inside:
                    self.p[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                if edge:
                    self.p[y][x] = colour
                elif fill is not None:
                    self.p[y][x] = fill


def disabled(img):
    out = Img(img.w, img.h)
    for y in range(img.h):
        for x in range(img.w):
            if img.p[y][x] != BACK:
                if x + 1 < img.w and y + 1 < img.h:
                    out.p[y + 1][x + 1] = WHITE
    for y in range(img.h):
        for x in range(img.w):
            if img.p[y][x] != BACK:
                out.p[y][x] = GREY
    return out


def glyph(name, h=18):
    g = Img(18, h)
    if name in ("BBOK", "BBYES"):
        g.line([(3, 9), (7, 13), (14, 4)], GREEN if name == "BBYES" else DGREEN, 1.4)
    elif name == "BBCANCEL":
        g.line([(4, 4), (13, 13)], RED, 1.4)
        g.line([(13, 4), (4, 13)], RED, 1.4)
    elif name == "BBHELP":
        g.ring(8.5, 6, 3.5, DBLUE, 2.0, 300, 200)
        g.line([(10.5, 8.5), (8.5, 10.5), (8.5, 11.5)], DBLUE, 1.0)
        g.rect(8, 14, 9, 15, DBLUE, DBLUE)
    elif name == "BBNO":
        g.ring(8.5, 8.5, 5.5, RED, 2.0)
        g.line([(4.6, 4.6), (12.4, 12.4)], RED, 1.0)
    elif name == "BBCLOSE":
        g.rect(4, 2, 13, 15, BLACK, SILVER)
        g.rect(6, 4, 11, 15, DBLUE, TEAL)
        g.rect(9, 9, 9, 9, YELLOW)
    elif name == "BBABORT":
        g.ring(8.5, 8.5, 6, DRED, 1.5)
        g.line([(5.5, 5.5), (11.5, 11.5)], RED, 1.1)
        g.line([(11.5, 5.5), (5.5, 11.5)], RED, 1.1)
    elif name == "BBRETRY":
        g.ring(8.5, 9, 5, DGREEN, 1.8, 40, 330)
        g.line([(12.5, 3), (13, 6.5), (9.5, 6.5)], DGREEN, 1.0)
    elif name == "BBIGNORE":
        g.line([(3, 10), (6, 7), (9, 10), (12, 7), (15, 10)], PURPLE, 1.2)
    elif name == "BBALL":
        g.line([(1, 9), (4, 13), (9, 4)], DGREEN, 1.3)
        g.line([(8, 10), (11, 14), (16, 5)], GREEN, 1.3)
    return g


def write_bmp(path, left, right):
    w, h = left.w + right.w, left.h
    row_bytes = ((w * 4 + 31) // 32) * 4
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = [left.p[y][x] for x in range(left.w)] + [right.p[y][x] for x in range(right.w)]
        packed = bytearray()
        for i in range(0, len(row), 2):
            hi = row[i]
            lo = row[i + 1] if i + 1 < len(row) else 0
            packed.append(hi << 4 | lo)
        packed += b"\0" * (row_bytes - len(packed))
        pixels += packed
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for b, g, r in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    with open(path, "wb") as f:
        f.write(header + info + palette + pixels)


NAMES = ["BBOK", "BBCANCEL", "BBHELP", "BBYES", "BBNO", "BBCLOSE",
         "BBABORT", "BBRETRY", "BBIGNORE", "BBALL"]

if __name__ == "__main__":
    for n in NAMES:
        g = glyph(n, 19 if n == "BBALL" else 18)
        write_bmp(n + ".bmp", g, disabled(g))
