#!/usr/bin/env python3
"""Writes the desktop icon, packaging/playtown.png (256 x 256): a little red-roofed house with a heart
on its door, under a sun, on a round green hill, drawn pixel by pixel (with 4 x 4 supersampling) so
no image library is needed."""
import os
import struct
import zlib

SIZE, SS = 256, 4
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "packaging", "playtown.png")


def hex_rgba(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4)) + (255,)


def inside_circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_rect(x0, y0, x1, y1, radius=0):
    def test(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        if radius:
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        return True
    return test


def inside_triangle(a, b, c):
    def sign(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])

    def test(x, y):
        p = (x, y)
        d1, d2, d3 = sign(p, a, b), sign(p, b, c), sign(p, c, a)
        neg = d1 < 0 or d2 < 0 or d3 < 0
        pos = d1 > 0 or d2 > 0 or d3 > 0
        return not (neg and pos)
    return test


def heart(cx, cy, s):
    left, right = inside_circle(cx - s * 0.5, cy - s * 0.25, s * 0.55), inside_circle(cx + s * 0.5, cy - s * 0.25, s * 0.55)
    point = inside_triangle((cx - s * 1.02, cy - s * 0.05), (cx + s * 1.02, cy - s * 0.05), (cx, cy + s * 1.15))
    return lambda x, y: left(x, y) or right(x, y) or point(x, y)


# Back to front: each shape paints over what is under it.
SHAPES = [
    (inside_rect(0, 0, 255, 255, 48), hex_rgba("#BDE8FF")),
    (inside_circle(196, 62, 30), hex_rgba("#FFD54F")),
    (inside_circle(128, 420, 240), hex_rgba("#7CCB5A")),
    (inside_rect(66, 118, 190, 214, 6), hex_rgba("#FFF3D6")),
    (inside_triangle((48, 124), (208, 124), (128, 50)), hex_rgba("#E53935")),
    (inside_rect(110, 150, 146, 214, 8), hex_rgba("#8D5A2B")),
    (heart(128, 176, 11), hex_rgba("#FF6F91")),
    (inside_rect(78, 140, 102, 164, 4), hex_rgba("#81D4FA")),
    (inside_rect(154, 140, 178, 164, 4), hex_rgba("#81D4FA")),
]


def pixel(x, y):
    acc = [0, 0, 0, 0]
    for sy in range(SS):
        for sx in range(SS):
            px, py = x + (sx + 0.5) / SS, y + (sy + 0.5) / SS
            colour = (0, 0, 0, 0)
            for test, c in SHAPES:
                if test(px, py):
                    colour = c
            for i in range(4):
                acc[i] += colour[i]
    return bytes(v // (SS * SS) for v in acc)


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = [b"".join(pixel(x, y) for x in range(SIZE)) for y in range(SIZE)]
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "wb") as f:
        f.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
