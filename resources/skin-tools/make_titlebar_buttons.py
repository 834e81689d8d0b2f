#!/usr/bin/env python3
"""Writes the title-bar button pictures of the built-in skin (titlebar/*.png): flat glyphs on a
transparent 24 x 20 field, grey when idle, light when hovered, accent blue when pressed.
Run from the repository root when the design changes; the PNGs are committed."""
import struct
import zlib
from pathlib import Path

W, H = 24, 20
STATES = {"up": (150, 156, 164), "over": (230, 236, 243), "down": (0, 170, 230)}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(pixels):
    rows = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def glyph(points, rgb):
    pixels = [[(0, 0, 0, 0)] * W for _ in range(H)]
    for x, y in points:
        pixels[y][x] = rgb + (255,)
    return pixels


def rect(x0, y0, x1, y1):
    return {(x, y) for x in range(x0, x1 + 1) for y in (y0, y1)} | {(x, y) for y in range(y0, y1 + 1) for x in (x0, x1)}


def bar(x0, y0, x1, y1):
    return {(x, y) for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)}


GLYPHS = {
    "close": {(7 + i, 5 + i) for i in range(10)} | {(16 - i, 5 + i) for i in range(10)}
             | {(8 + i, 5 + i) for i in range(9)} | {(15 - i, 5 + i) for i in range(9)},
    "maximize": rect(7, 5, 16, 14) | bar(7, 5, 16, 6),
    "maximize_on": rect(7, 7, 14, 14) | rect(9, 5, 16, 12),
    "minimize": bar(7, 13, 16, 14),
    "compact": rect(5, 5, 18, 14) | bar(8, 8, 15, 11),
    "pause": bar(8, 5, 10, 14) | bar(13, 5, 15, 14),
}


def main():
    out = Path("resources/skin/titlebar")
    out.mkdir(parents=True, exist_ok=True)
    for name, points in GLYPHS.items():
        base, _, suffix = name.partition("_")
        for state, rgb in STATES.items():
            file = f"{base}_{state}{'_on' if suffix else ''}.png"
            (out / file).write_bytes(png(glyph(points, rgb)))


if __name__ == "__main__":
    main()
