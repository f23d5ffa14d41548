"""Writes the touch controls' sprites, content/sprites/*.png: RGBA icons drawn in code from
vector shapes, so they are reproducible and belong to nobody else.

    python3 tools/gen_sprites.py            writes the sprites
    python3 tools/gen_sprites.py --check    fails if a written sprite is out of date

Every button icon is the same plate, a translucent dark disc inside a light ring with a dark
hairline around it, under a white pictogram with a dark edge: the dark parts read on snow and
sky, the light parts on grass, sand and in shadow. The stick has a base and a knob of its own.
Each sprite is SIZE pixels square, enough for the largest button the layout editor allows;
the renderer scales it down (mipmaps). Shapes are signed distance functions in units where
the disc's edge is at radius 1 (y up), rasterised with 4 x 4 supersampling along edges.
"""

import argparse
import math
import pathlib
import struct
import sys
import zlib

from binary_outputs import sync_outputs

ROOT = pathlib.Path(__file__).resolve().parent.parent
SPRITES = ROOT / "content" / "sprites"
SIZE = 256
PIXEL = 2.0 / SIZE            # one pixel in shape units
HALF_DIAGONAL = PIXEL * 0.7072
SUB = 4                       # samples per pixel side along edges

DARK = (14, 18, 24)
LIGHT = (242, 245, 248)
WHITE = (255, 255, 255)


# --- shapes: each has sdf(x, y) (negative inside) and a bounding box (x0, y0, x1, y1) ---

class Circle:
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r = cx, cy, r
        self.box = (cx - r, cy - r, cx + r, cy + r)

    def sdf(self, x, y):
        return math.hypot(x - self.cx, y - self.cy) - self.r


class Ring:
    def __init__(self, cx, cy, r, width):
        self.cx, self.cy, self.r, self.w = cx, cy, r, width / 2
        e = r + self.w
        self.box = (cx - e, cy - e, cx + e, cy + e)

    def sdf(self, x, y):
        return abs(math.hypot(x - self.cx, y - self.cy) - self.r) - self.w


class Segment:
    """A stroke with round ends, `width` thick, through the points in order."""

    def __init__(self, points, width):
        self.points, self.w = points, width / 2
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.box = (min(xs) - self.w, min(ys) - self.w, max(xs) + self.w, max(ys) + self.w)

    def sdf(self, x, y):
        best = 1e9
        for (ax, ay), (bx, by) in zip(self.points, self.points[1:]):
            dx, dy = bx - ax, by - ay
            t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
            t = min(1.0, max(0.0, t))
            best = min(best, math.hypot(x - ax - dx * t, y - ay - dy * t))
        return best - self.w


class Box:
    """A rectangle of half sizes hw, hh, corners rounded by `round`, turned by `angle` degrees."""

    def __init__(self, cx, cy, hw, hh, angle=0.0, round=0.0):
        self.cx, self.cy, self.hw, self.hh, self.r = cx, cy, hw - round, hh - round, round
        a = math.radians(angle)
        self.c, self.s = math.cos(a), math.sin(a)
        e = math.hypot(hw, hh)
        self.box = (cx - e, cy - e, cx + e, cy + e)

    def sdf(self, x, y):
        px, py = x - self.cx, y - self.cy
        lx, ly = abs(px * self.c + py * self.s) - self.hw, abs(-px * self.s + py * self.c) - self.hh
        outside = math.hypot(max(lx, 0.0), max(ly, 0.0))
        return outside + min(max(lx, ly), 0.0) - self.r


class Polygon:
    def __init__(self, points):
        # Repeated corners would make zero-length edges.
        points = [p for i, p in enumerate(points) if p != points[i - 1]]
        self.points = points
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        self.box = (min(xs), min(ys), max(xs), max(ys))

    def sdf(self, x, y):
        pts = self.points
        best, inside = 1e9, False
        j = len(pts) - 1
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[j], pts[i]
            dx, dy = ax - bx, ay - by
            t = min(1.0, max(0.0, ((x - bx) * dx + (y - by) * dy) / (dx * dx + dy * dy)))
            best = min(best, math.hypot(x - bx - dx * t, y - by - dy * t))
            if (by > y) != (ay > y) and x < (ax - bx) * (y - by) / (ay - by) + bx:
                inside = not inside
            j = i
        return -best if inside else best


class Arc:
    """A round-ended stroke along a circle from angle a0 to a1 (degrees, counter-clockwise)."""

    def __init__(self, cx, cy, r, width, a0, a1):
        self.cx, self.cy, self.r, self.w = cx, cy, r, width / 2
        self.a0, self.span = math.radians(a0), math.radians(a1 - a0)
        e = r + self.w
        self.box = (cx - e, cy - e, cx + e, cy + e)
        self.ends = [(cx + r * math.cos(a), cy + r * math.sin(a)) for a in (self.a0, self.a0 + self.span)]

    def sdf(self, x, y):
        px, py = x - self.cx, y - self.cy
        a = (math.atan2(py, px) - self.a0) % (2 * math.pi)
        if a <= self.span:
            return abs(math.hypot(px, py) - self.r) - self.w
        return min(math.hypot(x - ex, y - ey) for ex, ey in self.ends) - self.w


class Shape:
    """Shapes added, then shapes cut away, in order."""

    def __init__(self, parts, cuts=()):
        self.parts, self.cuts = parts, cuts
        boxes = [p.box for p in parts]
        self.box = (min(b[0] for b in boxes), min(b[1] for b in boxes),
                    max(b[2] for b in boxes), max(b[3] for b in boxes))

    def sdf(self, x, y):
        d = 1e9
        for p in self.parts:
            b = p.box
            if b[0] - 0.1 <= x <= b[2] + 0.1 and b[1] - 0.1 <= y <= b[3] + 0.1:
                d = min(d, p.sdf(x, y))
            else:
                d = min(d, 0.1)  # far from this part: beyond the anti-aliasing band either way
        for c in self.cuts:
            b = c.box
            if b[0] - 0.1 <= x <= b[2] + 0.1 and b[1] - 0.1 <= y <= b[3] + 0.1:
                d = max(d, -c.sdf(x, y))
        return d


def mirrored(points):
    return [(-x, y) for x, y in points]


# --- pictograms, inside radius 0.6 ---

def bullet():
    # One cartridge standing up: pointed bullet, a gap, the case and its rim.
    tip = [(0.17 * math.sin(math.pi / 2 * (1 - t / 8)), 0.12 + 0.42 * math.sin(math.pi / 2 * t / 8) ** 1.6)
           for t in range(9)]
    ogive = Polygon([(-0.17, 0.12)] + [(-x, y) for x, y in tip] + list(reversed(tip))[1:] + [(0.17, 0.12)])
    return Shape([ogive, Box(0, -0.16, 0.17, 0.22, round=0.02), Box(0, -0.43, 0.22, 0.06, round=0.02)],
                 [Box(0, 0.08, 0.3, 0.025), Box(0, -0.355, 0.3, 0.018)])


def reticle():
    return Shape([Ring(0, 0, 0.38, 0.08),
                  Segment([(0.16, 0), (0.56, 0)], 0.08), Segment([(-0.16, 0), (-0.56, 0)], 0.08),
                  Segment([(0, 0.16), (0, 0.56)], 0.08), Segment([(0, -0.16), (0, -0.56)], 0.08),
                  Circle(0, 0, 0.065)])


def arrow_up(x, y0, y1, shaft, head_w, head_h):
    return [Segment([(x, y0), (x, y1 - head_h * 0.5)], shaft),
            Polygon([(x - head_w, y1 - head_h), (x + head_w, y1 - head_h), (x, y1)])]


def jump():
    # Up and over the line.
    return Shape(arrow_up(0, -0.2, 0.5, 0.14, 0.3, 0.34) + [Box(0, -0.42, 0.38, 0.055, round=0.03)])


def crouch():
    # Down on one knee, behind the line of cover.
    return Shape([Circle(0.1, 0.27, 0.125),
                  Segment([(0.04, 0.1), (-0.14, -0.13)], 0.17),
                  Segment([(-0.14, -0.13), (0.16, -0.16), (0.14, -0.46)], 0.14),
                  Segment([(-0.14, -0.15), (-0.1, -0.44), (-0.36, -0.46)], 0.13),
                  Segment([(0.04, 0.06), (0.3, 0.0)], 0.11)])


def prone():
    # Flat on the ground, an arrow down over it.
    return Shape([Circle(0.38, -0.1, 0.115),
                  Segment([(0.22, -0.17), (-0.46, -0.19)], 0.15),
                  Segment([(0.22, -0.15), (0.5, -0.28)], 0.1),
                  Box(0, -0.36, 0.56, 0.04, round=0.02)]
                 + arrow_down(0, 0.5, 0.04, 0.1, 0.18, 0.2))


def arrow_down(x, y0, y1, shaft, head_w, head_h):
    return [Segment([(x, y0), (x, y1 + head_h * 0.5)], shaft),
            Polygon([(x - head_w, y1 + head_h), (x, y1), (x + head_w, y1 + head_h)])]


def lean_left():
    # Leaning out from behind a wall, with the way shown.
    body = Segment([(0.08, -0.46), (-0.1, 0.06)], 0.17)
    head = Circle(-0.18, 0.26, 0.125)
    wall = Box(0.36, -0.06, 0.07, 0.44, round=0.02)
    point = Polygon([(-0.36, 0.0), (-0.56, -0.13), (-0.36, -0.26)])
    tail = Segment([(-0.4, -0.13), (-0.16, -0.13)], 0.09)
    return Shape([body, head, wall, point, tail])


def mirror_shape(shape):
    # The same parts seen in a mirror (x -> -x).
    out = []
    for p in shape.parts:
        if isinstance(p, Circle):
            out.append(Circle(-p.cx, p.cy, p.r))
        elif isinstance(p, Segment):
            out.append(Segment(mirrored(p.points), p.w * 2))
        elif isinstance(p, Box):
            q = Box(-p.cx, p.cy, p.hw + p.r, p.hh + p.r, 0, p.r)
            q.c, q.s = p.c, -p.s
            out.append(q)
        elif isinstance(p, Polygon):
            out.append(Polygon(mirrored(p.points)))
        else:
            raise TypeError(type(p).__name__)
    return Shape(out)


def reload():
    # A circular arrow turning counter-clockwise, its head in the gap at the top right.
    r, a_end = 0.34, 30
    a = math.radians(a_end)
    end = (r * math.cos(a), r * math.sin(a))
    tx, ty = -math.sin(a), math.cos(a)  # the way it turns at its end
    nx, ny = math.cos(a), math.sin(a)
    head = Polygon([(end[0] + nx * 0.19, end[1] + ny * 0.19), (end[0] + tx * 0.24, end[1] + ty * 0.24),
                    (end[0] - nx * 0.19, end[1] - ny * 0.19)])
    return Shape([Arc(0, 0, r, 0.13, a_end + 80, a_end + 360), head])


def grenade():
    body = Circle(0, -0.12, 0.31)
    neck = Box(0, 0.22, 0.13, 0.08, round=0.02)
    lever = Segment([(0.1, 0.3), (0.3, 0.18), (0.32, -0.02)], 0.08)
    pin = Ring(-0.2, 0.36, 0.1, 0.055)
    grooves = [Box(0, -0.12, 0.4, 0.026), Box(0, -0.12, 0.026, 0.4)]
    return Shape([body, neck, lever, pin], grooves)


def knife():
    # Blade up to the right, handle down to the left.
    a = math.radians(45)
    c, s = math.cos(a), math.sin(a)

    def turn(points):
        return [(x * c - y * s, x * s + y * c) for x, y in points]

    blade = Polygon(turn([(-0.02, -0.09), (0.36, -0.09), (0.56, 0.02), (0.6, 0.08), (-0.02, 0.09)]))
    guard = Box(*turn([(-0.07, 0)])[0], 0.04, 0.17, 45, 0.02)
    handle = Box(*turn([(-0.3, 0)])[0], 0.2, 0.085, 45, 0.05)
    return Shape([blade, guard, handle])


def swap():
    # Two arrows the opposite ways: the next weapon.
    top = [Segment([(-0.42, 0.17), (0.14, 0.17)], 0.12), Polygon([(0.1, 0.36), (0.48, 0.17), (0.1, -0.02)])]
    bottom = [Segment([(0.42, -0.17), (-0.14, -0.17)], 0.12),
              Polygon([(-0.1, -0.36), (-0.48, -0.17), (-0.1, 0.02)])]
    return Shape(top + bottom)


def sprint():
    # Fast forward.
    w = 0.14
    return Shape([Segment([(-0.34, 0.3), (-0.06, 0.0), (-0.34, -0.3)], w),
                  Segment([(0.04, 0.3), (0.32, 0.0), (0.04, -0.3)], w)])


def pause_bars():
    return Shape([Box(-0.16, 0, 0.085, 0.3, round=0.03), Box(0.16, 0, 0.085, 0.3, round=0.03)])


def stick_marks():
    # Four small pointers at the base's edge: which way the stick moves.
    out = []
    for k in range(4):
        a = math.radians(90 * k)
        c, s = math.cos(a), math.sin(a)
        tri = [(0.78, 0.0), (0.64, 0.1), (0.64, -0.1)]
        out.append(Polygon([(x * c - y * s, x * s + y * c) for x, y in tri]))
    return Shape(out)


# --- rasterising ---

def coverage(sdf, x, y, grow=0.0):
    """The share of pixel (x, y) inside the shape grown by `grow` units, 0..1."""
    d = sdf(x, y) - grow
    if d > HALF_DIAGONAL:
        return 0.0
    if d < -HALF_DIAGONAL:
        return 1.0
    inside = 0
    for i in range(SUB):
        for j in range(SUB):
            sx = x + ((i + 0.5) / SUB - 0.5) * PIXEL
            sy = y + ((j + 0.5) / SUB - 0.5) * PIXEL
            if sdf(sx, sy) - grow < 0:
                inside += 1
    return inside / (SUB * SUB)


def centre(i):
    return -1.0 + (i + 0.5) * PIXEL


class Canvas:
    """Premultiplied RGBA floats, composited front over back."""

    def __init__(self):
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(SIZE * SIZE)]

    def copy(self):
        c = Canvas.__new__(Canvas)
        c.px = [list(p) for p in self.px]
        return c

    def paint(self, shape, rgb, alpha, grow=0.0):
        x0, y0, x1, y1 = shape.box
        pad = grow + 2 * PIXEL
        cols = [i for i in range(SIZE) if x0 - pad <= centre(i) <= x1 + pad]
        for row in range(SIZE):
            y = -centre(row)  # image rows go down, shape y goes up
            if not (y0 - pad <= y <= y1 + pad):
                continue
            for col in cols:
                a = coverage(shape.sdf, centre(col), y, grow) * alpha
                if a <= 0:
                    continue
                p = self.px[row * SIZE + col]
                keep = 1.0 - a
                p[0] = rgb[0] / 255 * a + p[0] * keep
                p[1] = rgb[1] / 255 * a + p[1] * keep
                p[2] = rgb[2] / 255 * a + p[2] * keep
                p[3] = a + p[3] * keep

    def png(self):
        rows = bytearray()
        for row in range(SIZE):
            rows.append(0)  # filter: none
            for p in self.px[row * SIZE:(row + 1) * SIZE]:
                a = p[3]
                if a <= 0:
                    # Transparent texels carry the plate's dark colour, so filtering at the
                    # edge blends towards it and not towards black or white.
                    rows += bytes(DARK) + b"\0"
                    continue
                rows += bytes(min(255, round(p[k] / a * 255)) for k in range(3))
                rows.append(min(255, round(a * 255)))
        return encode_png(SIZE, SIZE, bytes(rows))


def encode_png(width, height, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def plate():
    # The disc behind every button: dark and see-through, a light ring, a dark hairline out.
    c = Canvas()
    c.paint(Shape([Circle(0, 0, 0.97)]), DARK, 0.5)
    c.paint(Shape([Ring(0, 0, 0.955, 0.03)]), DARK, 0.55)
    c.paint(Shape([Ring(0, 0, 0.88, 0.075)]), LIGHT, 0.9)
    return c


def icon(base, pictogram):
    c = base.copy()
    c.paint(pictogram, DARK, 0.55, grow=0.035)  # an edge that holds on a pale background
    c.paint(pictogram, WHITE, 1.0)
    return c


def knob():
    c = Canvas()
    c.paint(Shape([Circle(0, 0, 0.97)]), DARK, 0.6)
    c.paint(Shape([Circle(0, 0, 0.9)]), LIGHT, 0.92)
    c.paint(Shape([Ring(0, 0, 0.6, 0.06)]), DARK, 0.18)
    return c


def stick_base():
    c = Canvas()
    c.paint(Shape([Circle(0, 0, 0.97)]), DARK, 0.38)
    c.paint(Shape([Ring(0, 0, 0.955, 0.03)]), DARK, 0.5)
    c.paint(Shape([Ring(0, 0, 0.9, 0.05)]), LIGHT, 0.8)
    marks = stick_marks()
    c.paint(marks, DARK, 0.5, grow=0.03)
    c.paint(marks, LIGHT, 0.9)
    return c


def padlock():
    body = Box(0, -0.22, 0.52, 0.4, round=0.1)
    shackle = Arc(0, 0.18, 0.3, 0.14, 0, 180)
    legs = [Segment([(-0.3, 0.18), (-0.3, 0.05)], 0.14), Segment([(0.3, 0.18), (0.3, 0.05)], 0.14)]
    keyhole = [Circle(0, -0.15, 0.1), Box(0, -0.3, 0.045, 0.13)]
    return Shape([body, shackle] + legs, keyhole)


def speaker():
    cone = Polygon([(-0.62, 0.2), (-0.3, 0.2), (0.08, 0.55), (0.08, -0.55), (-0.3, -0.2), (-0.62, -0.2)])
    waves = [Arc(0.12, 0, 0.32, 0.11, -45, 45), Arc(0.12, 0, 0.56, 0.11, -45, 45)]
    return Shape([cone] + waves)


def mute_slash():
    # Drawn over the speaker while the sound is off, tinted red by its image.
    return Shape([Segment([(-0.62, -0.62), (0.62, 0.62)], 0.16)])


def selection_mark():
    # A bright ring with a soft glow either side, tinted by the image: around a selected
    # layout button, with its icon left clear in the middle.
    c = Canvas()
    for width, alpha in ((0.22, 0.18), (0.14, 0.3)):
        c.paint(Shape([Ring(0, 0, 0.9, width)]), WHITE, alpha)
    c.paint(Shape([Ring(0, 0, 0.9, 0.07)]), WHITE, 1.0)
    return c


# Sprite names are the Image `sprite` names the scenes use.
PICTOGRAMS = {
    "fire": bullet, "aim": reticle, "jump": jump, "crouch": crouch, "prone": prone,
    "leanleft": lean_left, "leanright": lambda: mirror_shape(lean_left()), "reload": reload,
    "grenade": grenade, "melee": knife, "weapon": swap, "sprint": sprint, "pause": pause_bars,
}


def sprites():
    base = plate()
    out = {name: icon(base, make()) for name, make in PICTOGRAMS.items()}
    out["stick"] = stick_base()
    out["knob"] = knob()
    out["selected"] = selection_mark()
    out["lock"] = icon(Canvas(), padlock())  # on a level's lock overlay: no plate
    out["sound"] = icon(Canvas(), speaker())  # the settings' sound button, muted or not
    out["mute"] = icon(Canvas(), mute_slash())
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report sprites that differ")
    args = parser.parse_args()
    outputs = {SPRITES / f"{name}.png": canvas.png() for name, canvas in sprites().items()}
    return sync_outputs(outputs, SPRITES, "tools/gen_sprites.py", args.check, ROOT)


if __name__ == "__main__":
    sys.exit(main())
