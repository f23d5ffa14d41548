#!/usr/bin/env python3
"""Writes the menu screens' backdrop, content/backdrops/backdrop.png: a map-like field of
contour lines over soft relief, lighter at the top and darker at the edges, made from
seeded value noise so it is reproducible and belongs to nobody else.

    python3 tools/gen_backdrops.py            writes the backdrop
    python3 tools/gen_backdrops.py --check    fails if the written backdrop is out of date

The picture is grey with a cool cast; the scenes tint it with their Image colour (a
screen's own hue), and the renderer stretches it over the whole screen. It stays light
enough that the tint sets how dark a screen is: the tint is the lightest the backdrop gets,
which the scene generators' text contrast check relies on.
"""

import argparse
import math
import pathlib
import random
import struct
import sys
import zlib

from binary_outputs import sync_outputs

ROOT = pathlib.Path(__file__).resolve().parent.parent
BACKDROPS = ROOT / "content" / "backdrops"
WIDTH, HEIGHT = 640, 360  # half of 720p: the picture is soft, stretching loses nothing
SEED = 1944
CELL = 90                 # pixels between the coarsest noise lattice points
CONTOURS = 12             # contour lines over the noise's range


class ValueNoise:
    """Smooth noise on a seeded lattice, 0..1, wrapping every `period` cells."""

    def __init__(self, rng, period):
        self.period = period
        self.grid = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        p, g = self.period, self.grid
        a, b = g[y0 % p][x0 % p], g[y0 % p][(x0 + 1) % p]
        c, d = g[(y0 + 1) % p][x0 % p], g[(y0 + 1) % p][(x0 + 1) % p]
        top, bottom = a + (b - a) * sx, c + (d - c) * sx
        return top + (bottom - top) * sy


def relief(octaves, x, y):
    """Fractal noise at pixel (x, y), 0..1: each octave twice as fine and half as strong."""
    total, weight, scale = 0.0, 0.0, 1.0 / CELL
    amp = 1.0
    for noise in octaves:
        total += noise.at(x * scale, y * scale) * amp
        weight += amp
        amp *= 0.5
        scale *= 2
    return total / weight


def backdrop():
    """The picture's rows of RGB bytes, top row first."""
    rng = random.Random(SEED)
    octaves = [ValueNoise(rng, 32) for _ in range(4)]
    land = octaves[:3]  # the contours follow the broad relief, the finest octave only shades
    heights = [[relief(land, col, row) for col in range(WIDTH + 1)] for row in range(HEIGHT + 1)]
    rows = bytearray()
    for row in range(HEIGHT):
        rows.append(0)  # filter: none
        v = row / (HEIGHT - 1)  # 0 at the top
        for col in range(WIDTH):
            u = col / (WIDTH - 1)
            h = heights[row][col]
            # Lighter at the top, as a sky over a map; darker at the edges and corners.
            level = 0.84 - 0.2 * v + (h - 0.5) * 0.18 + (octaves[3].at(col / 6, row / 6) - 0.5) * 0.03
            # Contour lines of an even width: the distance to the nearest one, in pixels.
            step = h * CONTOURS
            frac = step - math.floor(step)
            slope = math.hypot(heights[row][col + 1] - h, heights[row + 1][col] - h) * CONTOURS
            near = min(frac, 1 - frac) / max(slope, 1e-6)
            bold = round(step) % 4 == 0  # every fourth line, as index contours
            ink = max(0.0, min(1.0, (1.6 if bold else 1.0) - near))
            level += ink * (0.14 if bold else 0.08)
            dx, dy = u - 0.5, v - 0.45
            level *= 1 - 0.5 * min(1.0, (dx * dx + dy * dy) * 2.2)
            level = min(1.0, max(0.0, level))
            rows += bytes(round(255 * level * k) for k in (0.93, 0.97, 1.0))
    return bytes(rows)


def encode_png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8-bit RGB
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def outputs():
    return {BACKDROPS / "backdrop.png": encode_png(WIDTH, HEIGHT, backdrop())}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report a backdrop that differs")
    args = parser.parse_args()
    return sync_outputs(outputs(), BACKDROPS, "tools/gen_backdrops.py", args.check, ROOT)


if __name__ == "__main__":
    sys.exit(main())
