#!/usr/bin/env python3
"""Draws the framework's own pictures as 24-bit BMP files beside this script:
the tip of the day's light bulb, and the credits' background and overlay.
Run it again after changing a picture; the files are kept in the repository."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write_bmp(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b) with y = 0 at the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):  # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + info + data)


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(clamp(a[i] + (b[i] - a[i]) * t) for i in range(3))


def bulb(x, y):
    # A light bulb on white: a glowing glass, a grey screw base, a few rays.
    white = (255, 255, 255)
    cx, cy, radius = 20.0, 16.0, 11.0
    px, py = x + 0.5, y + 0.5
    d = math.hypot(px - cx, py - cy)
    if d <= radius:
        # Brighter towards the upper left, as if lit from inside.
        t = min(1.0, math.hypot(px - cx + 4, py - cy + 4) / (radius + 4))
        return mix((255, 250, 200), (240, 190, 30), t)
    if d <= radius + 1.2:
        return (170, 120, 0)
    # The neck narrowing into the base.
    if 26 <= py < 29 and abs(px - cx) <= 6 - (py - 26):
        return (240, 190, 30)
    if 29 <= py < 37 and abs(px - cx) <= 4.5:
        return (150, 150, 150) if int(py) % 2 else (110, 110, 110)
    if 37 <= py < 39 and abs(px - cx) <= 2.5:
        return (80, 80, 80)
    # Rays around the glass.
    angle = math.atan2(py - cy, px - cx)
    if radius + 3 <= d <= radius + 7 and py < cy + 6:
        for k in range(-3, 4):
            ray = -math.pi / 2 + k * math.pi / 5
            if abs(math.atan2(math.sin(angle - ray), math.cos(angle - ray))) < 0.09:
                return (240, 190, 30)
    return white


def background(x, y):
    # A pale sky with soft diagonal bands; light enough for dark text over it.
    t = 0.5 + 0.5 * math.sin((x + y) * 2 * math.pi / 80.0) * math.cos((x - y) * 2 * math.pi / 160.0)
    return mix((250, 252, 255), (214, 228, 245), t)


def overlay(x, y):
    # A pale ring, drawn over the moving background.
    d = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
    t = max(0.0, 1.0 - abs(d - 22) / 6.0)
    return mix((255, 255, 255), (236, 206, 150), t)


if __name__ == "__main__":
    write_bmp("tip_light.bmp", 40, 40, bulb)
    # The credits copy the background from its top-left corner over their whole area:
    # it is larger than the about box's credits control at any usual font size.
    write_bmp("about_background.bmp", 400, 400, background)
    write_bmp("about_overlay.bmp", 64, 64, overlay)
