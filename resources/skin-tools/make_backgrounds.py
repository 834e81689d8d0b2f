#!/usr/bin/env python3
"""Writes the editor's background images (bg/bg_shade1.png .. bg_shade4.png) of the built-in
skin: a dark vertical gradient with a header band and a status band, in four shades: darker,
medium, a cool blue tint of medium, and lighter.
Run from the repository root when the design changes; the PNGs are committed."""
import struct
import zlib
from pathlib import Path

WIDTH, HEIGHT = 1536, 923
HEADER_END, STATUS_START = 46, 884


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def row_colour(y, shade, tint=(1.0, 1.0, 1.0)):
    if y < HEADER_END:
        base = (34, 39, 46)
    elif y >= STATUS_START:
        base = (24, 27, 32)
    else:
        t = (y - HEADER_END) / (STATUS_START - HEADER_END)
        top, bottom = (29, 33, 39), (18, 21, 25)
        base = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
    return bytes(min(255, round(c * shade * t)) for c, t in zip(base, tint))


def write_png(path, shade, tint):
    rows = b"".join(b"\x00" + row_colour(y, shade, tint) * WIDTH for y in range(HEIGHT))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    path.write_bytes(data)


if __name__ == "__main__":
    folder = Path("resources/skin/bg")
    folder.mkdir(parents=True, exist_ok=True)
    neutral, cool = (1.0, 1.0, 1.0), (0.85, 1.0, 1.3)
    shades = ((0.8, neutral), (1.0, neutral), (1.0, cool), (1.45, neutral))
    for index, (shade, tint) in enumerate(shades, start=1):
        write_png(folder / f"bg_shade{index}.png", shade, tint)
