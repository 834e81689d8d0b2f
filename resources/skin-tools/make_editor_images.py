#!/usr/bin/env python3
"""Writes the main editor's pictures of the built-in skin (editor/*.png): the info button in
three states, the panel behind the save area, and the grids behind the two small graphs.
Run from the repository root when the design changes; the PNGs are committed."""
import math
import struct
import zlib
from pathlib import Path

FACE = (0x1E, 0x22, 0x28)
FIELD = (0x15, 0x18, 0x1C)
BORDER = (0x3A, 0x42, 0x4C)
GRID = (0x2B, 0x32, 0x3B)
INFO_STATES = {"up": (0x9C, 0xA3, 0xAD), "over": (0xE9, 0xEE, 0xF3), "down": (0x00, 0xCC, 0xFF)}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(pixels):
    height, width = len(pixels), len(pixels[0])
    rows = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def info_icon(rgb, size=20):
    """A ring with an "i", anti-aliased by distance, on a transparent field."""
    c = (size - 1) / 2
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot(x - c, y - c)
            ring = max(0.0, 1.0 - abs(d - (c - 1.0)) / 0.9)
            stem = 1.0 if abs(x - c) <= 0.9 and 8 <= y <= 14 else 0.0
            dot = max(0.0, 1.0 - math.hypot(x - c, y - 5.5) / 1.3)
            a = min(1.0, ring + stem + dot)
            row.append(rgb + (round(a * 255),))
        pixels.append(row)
    return pixels


def panel(width, height):
    """The save area: a raised face with a one-pixel border."""
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            edge = x == 0 or y == 0 or x == width - 1 or y == height - 1
            row.append((BORDER if edge else FACE) + (255,))
        pixels.append(row)
    return pixels


def grid(width, height, columns, rows):
    """A field with grid lines at the given x and y positions and a border."""
    pixels = [[FIELD + (255,)] * width for _ in range(height)]
    for x in columns:
        for y in range(height):
            pixels[y][x] = GRID + (255,)
    for y in rows:
        pixels[y] = [GRID + (255,)] * width
    for x in range(width):
        pixels[0][x] = pixels[height - 1][x] = BORDER + (255,)
    for y in range(height):
        pixels[y][0] = pixels[y][width - 1] = BORDER + (255,)
    return pixels


def log_columns(width, low=20.0, high=20000.0):
    """The x positions of 100 Hz, 1 kHz and 10 kHz on a logarithmic axis."""
    span = math.log10(high / low)
    return [round((width - 1) * math.log10(f / low) / span) for f in (100.0, 1000.0, 10000.0)]


if __name__ == "__main__":
    folder = Path("resources/skin/editor")
    folder.mkdir(parents=True, exist_ok=True)
    for state, rgb in INFO_STATES.items():
        (folder / f"info_{state}.png").write_bytes(png(info_icon(rgb)))
    (folder / "save_bg.png").write_bytes(png(panel(306, 92)))
    (folder / "grid_freq.png").write_bytes(png(grid(282, 120, log_columns(282), [30, 60, 90])))
    (folder / "grid_time.png").write_bytes(png(grid(282, 100, [70, 141, 211], [50])))
