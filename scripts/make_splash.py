#!/usr/bin/env python3
"""Draws the splash bitmap host/splash.bmp: a 478 x 402, 8 bits per pixel,
uncompressed DIB with a 256-entry colour table.

The picture: a purple-to-night gradient, the "quelm" lettering, a 64-pin
DIP processor chip, and a free lower band where the program draws its title.
Standard library only; the output is the same on every run.

Usage: make_splash.py [output path]   (default: host/splash.bmp beside this script's folder)
"""

import math
import os
import struct
import sys

WIDTH = 478
HEIGHT = 402
ROW_BYTES = (WIDTH + 3) & ~3

# ---- palette layout ----
BG_FIRST, BG_COUNT = 0, 128          # background gradient, top to bottom
BODY_FIRST, BODY_COUNT = 128, 16     # chip body shades
PIN_FIRST, PIN_COUNT = 144, 8        # pin metal shades
MARK_FIRST, MARK_COUNT = 152, 8      # chip marking greys
LETTER_FIRST, LETTER_COUNT = 160, 32 # lettering, top to bottom
LETTER_OUTLINE = 192
LETTER_SHADOW = 193
TRACE_FIRST, TRACE_COUNT = 194, 8    # copper traces
FRAME = 202
FRAME_INNER = 203


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c0, c1, t):
    return tuple(int(round(lerp(x, y, t))) for x, y in zip(c0, c1))


def ramp(c0, c1, count):
    return [mix(c0, c1, i / (count - 1)) for i in range(count)]


def build_palette():
    pal = [(0, 0, 0)] * 256
    # Mid purple at the top, night blue at the bottom: the light title and
    # its blue shadow stand out on the dark lower band.
    top, middle, bottom = (92, 52, 140), (44, 30, 88), (8, 10, 28)
    for i in range(BG_COUNT):
        t = i / (BG_COUNT - 1)
        c = mix(top, middle, t / 0.5) if t < 0.5 else mix(middle, bottom, (t - 0.5) / 0.5)
        pal[BG_FIRST + i] = c
    for i, c in enumerate(ramp((22, 22, 28), (104, 104, 116), BODY_COUNT)):
        pal[BODY_FIRST + i] = c
    for i, c in enumerate(ramp((96, 92, 84), (238, 232, 210), PIN_COUNT)):
        pal[PIN_FIRST + i] = c
    for i, c in enumerate(ramp((120, 120, 130), (236, 236, 244), MARK_COUNT)):
        pal[MARK_FIRST + i] = c
    for i, c in enumerate(ramp((255, 236, 120), (255, 112, 24), LETTER_COUNT)):
        pal[LETTER_FIRST + i] = c
    pal[LETTER_OUTLINE] = (48, 12, 8)
    pal[LETTER_SHADOW] = (18, 8, 34)
    for i, c in enumerate(ramp((90, 52, 24), (224, 150, 72), TRACE_COUNT)):
        pal[TRACE_FIRST + i] = c
    pal[FRAME] = (160, 140, 210)
    pal[FRAME_INNER] = (30, 18, 56)
    return pal


def background_index(y):
    return BG_FIRST + (y * (BG_COUNT - 1) + (HEIGHT - 1) // 2) // (HEIGHT - 1)


# ---- stroke lettering ----
# Each letter is made of segments and circular arcs in a unit where the
# x-height is 1, the baseline y = 0 and y grows upward.

def seg(x0, y0, x1, y1):
    return ("seg", x0, y0, x1, y1)


def arc(cx, cy, r, a0, a1):
    """Arc from angle a0 to a1 (degrees, counter-clockwise, a0 < a1)."""
    return ("arc", cx, cy, r, a0, a1)


LETTERS = {
    "q": (1.0, [arc(0.45, 0.5, 0.42, 0, 360), seg(0.92, 1.0, 0.92, -0.55)]),
    "u": (0.95, [seg(0.05, 1.0, 0.05, 0.45), arc(0.45, 0.45, 0.40, 180, 360),
                 seg(0.85, 1.0, 0.85, 0.0)]),
    "e": (0.95, [seg(0.05, 0.5, 0.85, 0.5), arc(0.45, 0.5, 0.42, 0, 320)]),
    "l": (0.35, [seg(0.15, 1.55, 0.15, 0.25), arc(0.40, 0.25, 0.25, 180, 270)]),
    "m": (1.35, [seg(0.05, 1.0, 0.05, 0.0), arc(0.30, 0.72, 0.25, 0, 180),
                 seg(0.55, 0.72, 0.55, 0.0), arc(0.80, 0.72, 0.25, 0, 180),
                 seg(1.05, 0.72, 1.05, 0.0)]),
}


def dist_segment(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / length2))
    return math.hypot(px - (x0 + t * dx), py - (y0 + t * dy))


def dist_arc(px, py, cx, cy, r, a0, a1):
    angle = math.degrees(math.atan2(py - cy, px - cx)) % 360.0
    if a1 - a0 >= 360 or a0 <= angle <= a1 or a0 <= angle + 360 <= a1:
        return abs(math.hypot(px - cx, py - cy) - r)
    ends = [(cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a))) for a in (a0, a1)]
    return min(math.hypot(px - ex, py - ey) for ex, ey in ends)


def layout_word(word, scale, gap):
    strokes, x = [], 0.0
    for ch in word:
        advance, parts = LETTERS[ch]
        for p in parts:
            if p[0] == "seg":
                strokes.append(("seg", p[1] + x, p[2], p[3] + x, p[4]))
            else:
                strokes.append(("arc", p[1] + x, p[2], p[3], p[4], p[5]))
        x += advance + gap
    return strokes, (x - gap) * scale


def stroke_distance(strokes, ux, uy):
    best = 1e9
    for s in strokes:
        d = dist_segment(ux, uy, *s[1:]) if s[0] == "seg" else dist_arc(ux, uy, *s[1:])
        if d < best:
            best = d
    return best


def draw_lettering(pixels):
    scale = 62.0                  # pixels per x-height unit
    gap = 0.32
    slant = 0.18                  # italic shear
    half = 0.11                   # half the stroke width, in units
    outline = 3.0 / scale
    strokes, width = layout_word("quelm", scale, gap)
    left = (WIDTH - width) / 2.0 - 10
    baseline = 142
    y_top, y_bottom = baseline - int(1.7 * scale), baseline + int(0.7 * scale)
    shadow_dx, shadow_dy = 6, 6
    # The shadow first, then the outlined letters over it.
    for pass_shadow in (True, False):
        for y in range(max(0, y_top), min(HEIGHT, y_bottom + shadow_dy + 1)):
            for x in range(WIDTH):
                sx, sy = (x - shadow_dx, y - shadow_dy) if pass_shadow else (x, y)
                uy = (baseline - sy) / scale
                ux = (sx - left) / scale - slant * uy
                if ux < -0.4 or ux > width / scale + 0.4:
                    continue
                d = stroke_distance(strokes, ux, uy)
                if pass_shadow:
                    if d <= half + outline:
                        pixels[y][x] = LETTER_SHADOW
                elif d <= half:
                    t = (y - y_top) / float(y_bottom - y_top)
                    pixels[y][x] = LETTER_FIRST + min(LETTER_COUNT - 1, max(0, int(t * LETTER_COUNT)))
                elif d <= half + outline:
                    pixels[y][x] = LETTER_OUTLINE


# ---- chip ----
# 5 x 7 glyphs for the chip marking.
GLYPHS = {
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
}


def draw_text(pixels, text, x0, y0, cell, color):
    for i, ch in enumerate(text):
        rows = GLYPHS[ch]
        for gy, row in enumerate(rows):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for dy in range(cell):
                        for dx in range(cell):
                            pixels[y0 + gy * cell + dy][x0 + i * 6 * cell + gx * cell + dx] = color


def fill_rect(pixels, x0, y0, x1, y1, color):
    for y in range(max(0, y0), min(HEIGHT, y1)):
        for x in range(max(0, x0), min(WIDTH, x1)):
            pixels[y][x] = color


def fill_circle(pixels, cx, cy, r, color):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r and 0 <= x < WIDTH and 0 <= y < HEIGHT:
                pixels[y][x] = color


def draw_chip(pixels):
    x0, x1, y0, y1 = 62, 416, 196, 252
    pins = 32
    pitch = (x1 - x0 - 8) / pins
    # Copper traces leaving every other bottom pin, ending in vias.
    for i in range(0, pins, 2):
        px = int(x0 + 4 + pitch * i + pitch / 2)
        length = 6 + (i * 5) % 12
        fill_rect(pixels, px - 1, y1 + 10, px + 2, y1 + 10 + length, TRACE_FIRST + 3)
        fill_circle(pixels, px, y1 + 10 + length + 2, 4, TRACE_FIRST + 6)
        fill_circle(pixels, px, y1 + 10 + length + 2, 1, TRACE_FIRST)
    # Pins along the two long sides.
    for i in range(pins):
        px = int(x0 + 4 + pitch * i + pitch / 2)
        for top in (True, False):
            ya, yb = (y0 - 12, y0) if top else (y1, y1 + 12)
            for y in range(ya, yb):
                for x in range(px - 3, px + 3):
                    shade = PIN_FIRST + min(PIN_COUNT - 1, 2 + (x - (px - 3)) * 2 if x < px else 7 - (x - px) * 2)
                    pixels[y][x] = shade
    # The body, lit from the top.
    for y in range(y0, y1):
        t = (y - y0) / float(y1 - y0 - 1)
        shade = BODY_FIRST + int(round(lerp(BODY_COUNT - 4, 2, t)))
        for x in range(x0, x1):
            pixels[y][x] = shade
    for x in range(x0, x1):
        pixels[y0][x] = BODY_FIRST + BODY_COUNT - 1
        pixels[y1 - 1][x] = BODY_FIRST
    for y in range(y0, y1):
        pixels[y][x0] = BODY_FIRST + BODY_COUNT - 2
        pixels[y][x1 - 1] = BODY_FIRST + 1
    # Notch on the left end, pin-1 dot, marking.
    cy = (y0 + y1) // 2
    for y in range(cy - 9, cy + 10):
        for x in range(x0, x0 + 10):
            if (x - x0) ** 2 + (y - cy) ** 2 <= 81:
                pixels[y][x] = BODY_FIRST
    fill_circle(pixels, x0 + 16, y1 - 12, 4, BODY_FIRST + 1)
    text = "MC68000"
    cell = 3
    tw = len(text) * 6 * cell - cell
    draw_text(pixels, text, (x0 + x1 - tw) // 2, cy - 7 * cell // 2, cell, MARK_FIRST + MARK_COUNT - 2)


def draw_frame(pixels):
    for x in range(WIDTH):
        pixels[0][x] = pixels[HEIGHT - 1][x] = FRAME
        pixels[1][x] = pixels[HEIGHT - 2][x] = FRAME_INNER
    for y in range(HEIGHT):
        pixels[y][0] = pixels[y][WIDTH - 1] = FRAME
        if 0 < y < HEIGHT - 1:
            pixels[y][1] = pixels[y][WIDTH - 2] = FRAME_INNER


def render():
    pixels = [[background_index(y)] * WIDTH for y in range(HEIGHT)]
    draw_lettering(pixels)
    draw_chip(pixels)
    draw_frame(pixels)
    return pixels


def encode(palette, pixels):
    image_size = ROW_BYTES * HEIGHT
    offset = 14 + 40 + 256 * 4
    out = bytearray()
    out += struct.pack("<2sIHHI", b"BM", offset + image_size, 0, 0, offset)
    out += struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, image_size, 2835, 2835, 256, 256)
    for r, g, b in palette:
        out += bytes((b, g, r, 0))
    pad = bytes(ROW_BYTES - WIDTH)
    for y in range(HEIGHT - 1, -1, -1):   # bottom-up rows
        out += bytes(pixels[y]) + pad
    return bytes(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "host", "splash.bmp")
    data = encode(build_palette(), render())
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
