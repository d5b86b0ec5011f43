#!/usr/bin/env python3
"""Draws the on-screen joystick's six images into assets/ (our own art).

    scripts/make-joystick-images.py [FOLDER]

The stick base is 100 x 100 points, its knob 50 x 50, each fire button
60 x 60 in a released (U) and a pressed (D) state. Only the standard library
is used; edges are smoothed by sampling each pixel 4 x 4 times.
"""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def supersampled(width, height, shade):
    """shade(u, v) gives (r, g, b, a) floats 0-1 at a point, u and v from -1 to 1."""
    def pixel(x, y):
        acc = [0.0, 0.0, 0.0, 0.0]
        for sy in range(4):
            for sx in range(4):
                u = ((x + (sx + 0.5) / 4) / width) * 2 - 1
                v = ((y + (sy + 0.5) / 4) / height) * 2 - 1
                r, g, b, a = shade(u, v)
                acc[0] += r * a
                acc[1] += g * a
                acc[2] += b * a
                acc[3] += a
        a = acc[3] / 16
        if a <= 0:
            return (0, 0, 0, 0)
        return tuple(round(min(1.0, c / 16 / a) * 255) for c in acc[:3]) + (round(a * 255),)
    return pixel


def base(u, v):
    d = math.hypot(u, v)
    if d > 1:
        return (0, 0, 0, 0)
    if d > 0.9:  # the rim
        return (0.85, 0.85, 0.9, 0.8)
    # Four arrow heads pointing out, along the axes.
    for ax, ay in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        along = u * ax + v * ay
        across = abs(u * ay - v * ax)
        if 0.62 < along < 0.8 and across < (0.8 - along):
            return (0.9, 0.9, 0.95, 0.75)
    return (0.2, 0.2, 0.25, 0.45)


def knob(u, v):
    d = math.hypot(u, v)
    if d > 1:
        return (0, 0, 0, 0)
    light = 0.75 + 0.25 * max(0.0, 1 - math.hypot(u + 0.35, v + 0.35))
    return (light, light, light * 1.05 if light < 0.95 else 1.0, 0.9)


def button(colour, pressed):
    def shade(u, v):
        d = math.hypot(u, v)
        if d > 1:
            return (0, 0, 0, 0)
        if d > 0.86:
            return (1.0, 1.0, 1.0, 0.85)
        k = 0.6 if pressed else 1.0
        glow = 0.15 * max(0.0, 1 - math.hypot(u + 0.3, v + 0.3)) if not pressed else 0.0
        return tuple(min(1.0, c * k + glow) for c in colour) + (0.85 if pressed else 0.7,)
    return shade


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets")
    red = (0.9, 0.2, 0.2)
    blue = (0.2, 0.45, 0.95)
    images = {
        "joyback": (100, base),
        "joyfront": (50, knob),
        "fire1U": (60, button(red, False)),
        "fire1D": (60, button(red, True)),
        "fire2U": (60, button(blue, False)),
        "fire2D": (60, button(blue, True)),
    }
    for name, (size, shade) in images.items():
        png(os.path.join(folder, name + ".png"), size, size, supersampled(size, size, shade))


if __name__ == "__main__":
    main()
