#!/usr/bin/env python3
"""Writes the tile behind the audition panel's block icons (blocks/cab-bg.png): a rounded,
softly lit silver face that dark block icons read well on. Run from the repository root when the design
changes; the PNG is committed."""
from pathlib import Path

from make_editor_images import png  # the same plain PNG writer as the editor's pictures

TOP = (0xB8, 0xBE, 0xC6)
BOTTOM = (0x8C, 0x94, 0x9E)
EDGE = (0x4A, 0x52, 0x5C)


def tile(width=116, height=88, radius=8):
    pixels = []
    for y in range(height):
        t = y / (height - 1)
        face = tuple(round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM))
        row = []
        for x in range(width):
            dx = max(radius - x, 0, x - (width - 1 - radius))
            dy = max(radius - y, 0, y - (height - 1 - radius))
            d = (dx * dx + dy * dy) ** 0.5
            alpha = max(0.0, min(1.0, radius + 0.5 - d)) if dx and dy else 1.0
            edge = x in (0, width - 1) or y in (0, height - 1) or (dx and dy and d > radius - 1.0)
            rgb = EDGE if edge else face
            row.append(rgb + (round(255 * alpha),))
        pixels.append(row)
    return png(pixels)


if __name__ == "__main__":
    out = Path("resources/skin/blocks")
    out.mkdir(parents=True, exist_ok=True)
    (out / "cab-bg.png").write_bytes(tile())
