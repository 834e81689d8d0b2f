#!/usr/bin/env python3
"""Writes the faces of the small dialog buttons of the built-in skin (buttons/dialog_*.png):
a 92 x 32 rounded rectangle with a one-pixel border, raised face when idle, one step lighter
when hovered, accent blue when pressed. The caption is drawn by the button itself.
Run from the repository root when the design changes; the PNGs are committed."""
import struct
import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from make_titlebar_buttons import chunk  # noqa: E402  (the PNG chunk writer)

W, H, RADIUS, SAMPLES = 92, 32, 4.0, 4
BORDER = (0x3A, 0x42, 0x4C)
STATES = {"up": (0x2B, 0x32, 0x3B), "over": (0x3A, 0x42, 0x4C), "down": (0x00, 0xCC, 0xFF)}


def png(pixels):
    rows = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def inside(x, y, inset):
    """True when the point lies in the rounded rectangle shrunk by inset on every side."""
    left, top, right, bottom, r = inset, inset, W - inset, H - inset, RADIUS - inset
    cx = min(max(x, left + r), right - r)
    cy = min(max(y, top + r), bottom - r)
    return left <= x <= right and top <= y <= bottom and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def coverage(px, py, inset):
    hits = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            hits += inside(px + (i + 0.5) / SAMPLES, py + (j + 0.5) / SAMPLES, inset)
    return hits / (SAMPLES * SAMPLES)


def face(fill):
    pixels = []
    for y in range(H):
        row = []
        for x in range(W):
            outer, inner = coverage(x, y, 0.0), coverage(x, y, 1.0)
            if outer == 0:
                row.append((0, 0, 0, 0))
                continue
            # The border is the ring between the outer and the inner shape.
            share = inner / outer
            rgb = tuple(round(f * share + b * (1 - share)) for f, b in zip(fill, BORDER))
            row.append(rgb + (round(255 * outer),))
        pixels.append(row)
    return pixels


def main():
    out = Path("resources/skin/buttons")
    out.mkdir(parents=True, exist_ok=True)
    for state, fill in STATES.items():
        (out / f"dialog_{state}.png").write_bytes(png(face(fill)))


if __name__ == "__main__":
    main()
