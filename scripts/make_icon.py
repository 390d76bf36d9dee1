#!/usr/bin/env python3
"""Writes host/quelm.ico: a processor chip with a "Q" on it, 32x32 and 16x16, 32 bits per pixel.

Usage: scripts/make_icon.py [output]   (default: host/quelm.ico beside this script's folder)
"""
import math
import os
import struct
import sys

BODY = (0x2C, 0x30, 0x3A)
PIN = (0xC8, 0xC8, 0xD0)
LETTER = (0xFF, 0xB0, 0x30)


def colour_at(u, v):
    """Colour (r, g, b, a) at the point (u, v) of the unit square, v downwards."""
    body_low, body_high = 0.18, 0.82
    if body_low <= u <= body_high and body_low <= v <= body_high:
        # The "Q": a ring and a tail towards the lower right.
        du, dv = u - 0.5, v - 0.48
        r = math.hypot(du, dv)
        ring = 0.16 <= r <= 0.25
        tail = 0.52 <= u <= 0.72 and abs((v - 0.48) - (u - 0.5)) <= 0.05 and v <= 0.74
        if ring or tail:
            return LETTER + (255,)
        return BODY + (255,)
    # Four pins on each side.
    for k in range(4):
        centre = 0.275 + k * 0.15
        if abs(u - centre) <= 0.04 and (0.06 <= v < body_low or body_high < v <= 0.94):
            return PIN + (255,)
        if abs(v - centre) <= 0.04 and (0.06 <= u < body_low or body_high < u <= 0.94):
            return PIN + (255,)
    return (0, 0, 0, 0)


def render(size, samples=4):
    """Rows top to bottom of (b, g, r, a) pixels, each averaged over samples x samples points."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            total = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((x + (sx + 0.5) / samples) / size, (y + (sy + 0.5) / samples) / size)
                    alpha = c[3]
                    for i in range(3):
                        total[i] += c[i] * alpha
                    total[3] += alpha
            n = samples * samples
            alpha = total[3] // n
            if total[3]:
                r, g, b = (total[i] // total[3] for i in range(3))
            else:
                r = g = b = 0
            row.append((b, g, r, alpha))
        rows.append(row)
    return rows


def icon_image(size):
    """One icon image: BITMAPINFOHEADER, the colour rows bottom-up, then the AND mask."""
    rows = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(p) for row in reversed(rows) for p in row)
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)


def make_icon(sizes=(32, 16)):
    images = [icon_image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in zip(sizes, images):
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return out + b"".join(images)


def main():
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "host", "quelm.ico")
    target = sys.argv[1] if len(sys.argv) > 1 else default
    with open(target, "wb") as f:
        f.write(make_icon())


if __name__ == "__main__":
    main()
