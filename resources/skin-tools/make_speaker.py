#!/usr/bin/env python3
"""Writes the speaker seen from the front for the microphone-position panel of the built-in
skin: mic/speaker_front.png (normal) and mic/speaker_front_dim.png (shown with the help text or
a warning). A baffle ring, a rubber surround, a ribbed paper cone and a domed dust cap, lit
from the upper left, on a transparent ground. Run from the repository root when the design
changes; the PNGs are committed."""
import math
import struct
import zlib
from pathlib import Path

SIZE = 480          # drawn at twice the largest on-screen size, so it stays crisp when scaled
SAMPLES = 2         # per axis, for smooth edges
LIGHT = (-0.55, -0.65, 0.52)  # towards the upper left and the viewer


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, pixels):
    rows = b"".join(b"\x00" + bytes(row) for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))
    path.write_bytes(data)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lit(base, normal, amount):
    length = math.sqrt(sum(n * n for n in normal)) or 1.0
    light = sum(n * l for n, l in zip(normal, LIGHT)) / length
    factor = 1.0 + amount * light
    return tuple(c * factor for c in base)


def sample(px, py):
    """Colour (r, g, b, a) at a point in -1..1 coordinates, 1 being the baffle's edge."""
    r = math.hypot(px, py)
    if r > 1.0:
        return (0.0, 0.0, 0.0, 0.0)
    ux, uy = (px / r, py / r) if r > 0 else (0.0, 0.0)

    if r > 0.935:                       # baffle ring with a bevelled edge
        t = (r - 0.935) / 0.065
        base = mix((34, 39, 46), (21, 24, 28), t)
        colour = lit(base, (ux * 0.6, uy * 0.6, 1.0), 0.5)
        if r > 0.985:
            colour = mix(colour, (58, 66, 76), (r - 0.985) / 0.015)
    elif r > 0.80:                      # rubber surround: a half roll
        t = (r - 0.80) / 0.135
        bulge = math.cos(t * math.pi)   # +1 inner slope up, -1 outer slope down
        colour = lit((40, 45, 52), (-ux * bulge, -uy * bulge, 0.8), 0.9)
        colour = mix(colour, (16, 18, 22), 0.15 * (1 - math.sin(t * math.pi)))
    elif r > 0.27:                      # cone: a shallow funnel with faint ribs
        t = (r - 0.27) / 0.53
        base = mix((26, 30, 36), (36, 41, 48), t)
        colour = lit(base, (ux * 0.35, uy * 0.35, 1.0), 0.6)
        rib = 0.5 + 0.5 * math.cos(t * math.pi * 14)
        colour = mix(colour, tuple(c * 0.82 for c in colour), 0.35 * rib)
        if r < 0.29:                    # voice-coil seam around the cap
            colour = mix(colour, (12, 14, 17), 1 - (r - 0.27) / 0.02)
    else:                               # dust cap: a dome
        t = r / 0.27
        h = math.sqrt(max(0.0, 1 - t * t))
        colour = lit((52, 59, 68), (ux * t, uy * t, h), 0.85)
        spot = math.hypot(px + 0.09, py + 0.11)
        colour = mix(colour, (120, 130, 142), max(0.0, 0.35 - spot * 2.2))
    return tuple(max(0.0, min(255.0, c)) for c in colour) + (255.0,)


def render(dim):
    pixels = []
    step = 2.0 / (SIZE * SAMPLES)
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px = -1.0 + (x * SAMPLES + sx + 0.5) * step
                    py = -1.0 + (y * SAMPLES + sy + 0.5) * step
                    r, g, b, a = sample(px, py)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            rgb = [c / acc[3] if acc[3] > 0 else 0.0 for c in acc[:3]]
            if dim:
                grey = sum(rgb) / 3
                rgb = [(grey * 0.7 + c * 0.3) * 0.55 for c in rgb]
            row.extend(int(round(v)) for v in rgb)
            row.append(int(round(alpha)))
        pixels.append(row)
    return pixels


if __name__ == "__main__":
    folder = Path("resources/skin/mic")
    folder.mkdir(parents=True, exist_ok=True)
    write_png(folder / "speaker_front.png", render(False))
    write_png(folder / "speaker_front_dim.png", render(True))
