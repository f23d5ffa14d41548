#!/usr/bin/env python3
"""Writes the figures' drawn shapes, content/meshes/*.json: the soldier's head under a helmet,
torso with vest, belt and pouches, sleeves with hands, trousers with boots, his rifle, the
truck's cargo bed and cab with windows, grille and lights, its wheels with hubs, and the
helicopter's fuselage with its canopy and its tail boom with the fin.

Each mesh is made in metres for the part that wears it and stored divided by that part's
scale (`SIZES`; gen_levels.py sizes the parts with the same table), so the levels keep
every object, position and scale they had: only what is drawn changes. Every piece is a
convex solid whose triangles wind outward, so the renderer's flat normals face out.

A vertex's colour [r, g, b, a] says how much of the part's material shows there (a = 1: the
material, the faction's jacket or the truck's paint; a = 0: the colour r, g, b alone, for
glass, skin, boots and rubber; between: the material shaded towards r, g, b), so one part
holds its trim in one draw without an object more.

    python3 tools/gen_figures.py            writes the meshes
    python3 tools/gen_figures.py --check    fails if a written mesh is out of date
"""

import argparse
import json
import math
import sys

from binary_outputs import sync_outputs
from scene_json import ROOT

MESHES = ROOT / "content" / "meshes"
ASSETS = ROOT / "content" / "assets.json"

# The scale of the part each mesh is drawn on (gen_levels.py's parts).
SIZES = {
    "soldierHead": (0.3, 0.3, 0.3),
    "soldierTorso": (0.5, 0.6, 0.3),
    "soldierArm": (0.14, 0.6, 0.14),
    "soldierLeg": (0.2, 0.84, 0.22),
    "soldierRifle": (0.08, 0.1, 0.7),
    "truckBed": (2.4, 1.6, 3.6),
    "truckCab": (2.4, 2.2, 1.4),
    "truckWheel": (0.9, 0.15, 0.9),
    "heliFuselage": (2.6, 2.4, 4.6),
    "heliTailBoom": (0.6, 0.6, 3.6),
}

MATERIAL = (0, 0, 0, 1)
SKIN = (0.86, 0.66, 0.5, 0)
HELMET = (0.26, 0.29, 0.22, 0)
BOOT = (0.11, 0.09, 0.07, 0)
BELT = (0.12, 0.11, 0.09, 0)
GLASS = (0.13, 0.17, 0.22, 0)
CANOPY = (0.18, 0.25, 0.3, 0)
STEEL = (0.5, 0.52, 0.54, 0)
BLACK = (0.07, 0.07, 0.07, 0)
LAMP = (0.95, 0.9, 0.7, 0)
TAIL_LAMP = (0.7, 0.12, 0.1, 0)
POLYMER = (0.1, 0.1, 0.11, 0)
STRIPE = (0.82, 0.8, 0.74, 0)
TARP = (0.5, 0.46, 0.34, 0.35)


def shade(share):
    """The material darkened: `share` of it kept, the rest black."""
    return (0, 0, 0, share)


class Mesh:
    def __init__(self):
        self.vertices, self.triangles, self.colors = [], [], []

    def piece(self, points, faces, color):
        """A convex piece: its corner points and its faces (lists of corner indexes, any
        winding); each face is turned to look away from the piece's centre."""
        cx, cy, cz = (sum(p[i] for p in points) / len(points) for i in range(3))
        base = len(self.vertices)
        self.vertices += [tuple(p) for p in points]
        self.colors += [color] * len(points)
        for face in faces:
            for k in range(1, len(face) - 1):
                a, b, c = points[face[0]], points[face[k]], points[face[k + 1]]
                u = [b[i] - a[i] for i in range(3)]
                v = [c[i] - a[i] for i in range(3)]
                n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
                out = (a[0] + b[0] + c[0]) / 3 - cx, (a[1] + b[1] + c[1]) / 3 - cy, (a[2] + b[2] + c[2]) / 3 - cz
                tri = [face[0], face[k], face[k + 1]]
                if n[0] * out[0] + n[1] * out[1] + n[2] * out[2] < 0:
                    tri = [face[0], face[k + 1], face[k]]
                self.triangles += [base + i for i in tri]

    def block(self, lo, hi, color, top_lo=None, top_hi=None):
        """A box from corner `lo` to `hi`; `top_lo`/`top_hi` (x, z) narrow or shift its top."""
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        tx0, tz0 = top_lo or (x0, z0)
        tx1, tz1 = top_hi or (x1, z1)
        pts = [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1),
               (tx0, y1, tz0), (tx1, y1, tz0), (tx1, y1, tz1), (tx0, y1, tz1)]
        self.piece(pts, BOX_FACES, color)

    def ring_solid(self, axis, rings, segments, color, phase=0.5):
        """A solid of revolution about `axis` ("x", "y" or "z") through rings (along, radius),
        closed at both ends."""
        pts = []
        for along, radius in rings:
            for s in range(segments):
                a = 2 * math.pi * (s + phase) / segments
                c, d = radius * math.cos(a), radius * math.sin(a)
                pts.append({"x": (along, c, d), "y": (c, along, d), "z": (c, d, along)}[axis])
        faces = []
        for r in range(len(rings) - 1):
            for s in range(segments):
                t = (s + 1) % segments
                faces.append([r * segments + s, r * segments + t, (r + 1) * segments + t, (r + 1) * segments + s])
        faces.append(list(range(segments)))
        faces.append(list(range((len(rings) - 1) * segments, len(rings) * segments)))
        # Each band of a solid of revolution is convex; a piece per band keeps every face outward.
        for r in range(len(rings) - 1):
            band = pts[r * segments:(r + 2) * segments]
            band_faces = [[i - r * segments for i in f] for f in faces[r * segments:(r + 1) * segments]]
            if r == 0:
                band_faces.append(list(range(segments)))
            if r == len(rings) - 2:
                band_faces.append(list(range(segments, 2 * segments)))
            self.piece(band, band_faces, color)

    def stored(self, size):
        verts = [[round(p[i] / size[i], 5) + 0.0 for i in range(3)] for p in self.vertices]
        return {"vertices": verts, "triangles": self.triangles, "colors": [list(c) for c in self.colors]}


BOX_FACES = [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]]


def head():
    """Face and neck in the skin material under a helmet with a brim; the face looks along +Z."""
    m = Mesh()
    m.block((-0.055, -0.15, -0.06), (0.055, -0.07, 0.05), MATERIAL)                        # neck
    m.block((-0.1, -0.09, -0.11), (0.1, 0.06, 0.11), MATERIAL, (-0.095, -0.1), (0.095, 0.11))  # face
    m.block((-0.03, -0.04, 0.1), (0.03, 0.02, 0.135), MATERIAL, (-0.02, 0.1), (0.02, 0.115))  # nose
    m.ring_solid("y", [(0.0, 0.15), (0.07, 0.135), (0.12, 0.09), (0.145, 0.03)], 8, HELMET)
    m.ring_solid("y", [(-0.015, 0.165), (0.005, 0.165)], 8, HELMET)                        # brim
    m.block((-0.085, 0.005, 0.1), (0.085, 0.045, 0.125), (0.06, 0.06, 0.05, 0))            # goggles
    return m


def torso():
    """Jacket and plate carrier in the faction's colour, with a belt and three magazine pouches."""
    m = Mesh()
    # The chest's front stays square to the part, as flat as the box it stands for.
    m.block((-0.21, -0.3, -0.13), (0.21, 0.12, 0.15), MATERIAL, (-0.25, -0.15), (0.25, 0.15))
    m.block((-0.25, 0.12, -0.15), (0.25, 0.22, 0.15), MATERIAL, (-0.22, -0.12), (0.22, 0.12))
    m.block((-0.22, 0.22, -0.12), (0.22, 0.3, 0.12), shade(0.8), (-0.08, -0.07), (0.08, 0.07))   # shoulders
    m.block((-0.22, -0.3, -0.14), (0.22, -0.23, 0.14), BELT)
    for x in (-0.14, 0.0, 0.14):
        m.block((x - 0.05, -0.23, 0.12), (x + 0.05, -0.11, 0.185), shade(0.6))
    m.block((-0.2, -0.2, -0.16), (0.2, 0.12, -0.1), shade(0.75))                          # back pack plate
    return m


def arm():
    """A sleeve from the shoulder down, the hand below it."""
    m = Mesh()
    m.block((-0.07, -0.2, -0.07), (0.07, 0.3, 0.07), MATERIAL, (-0.075, -0.075), (0.075, 0.075))
    m.block((-0.06, -0.24, -0.06), (0.06, -0.2, 0.06), shade(0.7))                       # cuff
    m.block((-0.045, -0.33, -0.05), (0.045, -0.24, 0.05), SKIN)
    return m


def leg():
    """A trouser leg with a knee pad, ending in a boot with its toe forward."""
    m = Mesh()
    m.block((-0.08, -0.26, -0.09), (0.08, 0.42, 0.1), MATERIAL, (-0.1, -0.11), (0.1, 0.11))
    m.block((-0.07, -0.05, 0.08), (0.07, 0.07, 0.125), shade(0.55))                      # knee pad
    m.block((-0.085, -0.42, -0.1), (0.085, -0.33, 0.17), BOOT)
    m.block((-0.08, -0.33, -0.095), (0.08, -0.24, 0.11), BOOT)
    return m


def rifle():
    """The enemy's rifle along +Z: stock, receiver, magazine, grip, sight and barrel."""
    m = Mesh()
    m.block((-0.03, -0.05, -0.35), (0.03, 0.02, -0.14), POLYMER)                         # stock
    m.block((-0.035, -0.03, -0.14), (0.035, 0.04, 0.12), MATERIAL)                       # receiver
    m.block((-0.025, -0.17, 0.0), (0.025, -0.03, 0.07), shade(0.5), (-0.025, 0.02), (0.025, 0.09))  # magazine
    m.block((-0.02, -0.12, -0.1), (0.02, -0.03, -0.05), POLYMER)                         # grip
    m.block((-0.015, 0.04, -0.04), (0.015, 0.07, 0.06), shade(0.6))                      # sight rail
    m.block((-0.03, -0.025, 0.12), (0.03, 0.03, 0.26), shade(0.7))                       # handguard
    m.ring_solid("z", [(0.26, 0.012), (0.35, 0.012)], 6, shade(0.5))                     # barrel
    return m


def truck_bed():
    """The load: a dark chassis, the bed's sides in the truck's paint and a canvas tarp on top."""
    m = Mesh()
    m.block((-0.6, -0.8, -1.8), (0.6, -0.45, 1.8), BLACK)                                # chassis
    m.block((-1.2, -0.45, -1.8), (1.2, 0.05, 1.8), MATERIAL)                             # bed
    m.block((-1.15, 0.05, -1.75), (1.15, 0.6, 1.75), TARP, (-0.95, -1.75), (0.95, 1.75))  # tarp
    m.block((-0.95, 0.6, -1.75), (0.95, 0.8, 1.75), TARP, (-0.55, -1.75), (0.55, 1.75))
    for z in (-1.2, 0.0, 1.2):
        m.block((-1.18, 0.05, z - 0.05), (1.18, 0.62, z + 0.05), shade(0.5), (-0.98, z - 0.05), (0.98, z + 0.05))
    for x in (-0.8, 0.8):
        m.block((x - 0.12, -0.43, -1.82), (x + 0.12, -0.33, -1.8), TAIL_LAMP)
    return m


def truck_cab():
    """The cab: bonnet, grille, lights and bumper in front, the cabin with its windscreen
    and side windows framed by the paint, and a roof."""
    m = Mesh()
    m.block((-1.2, -0.75, -0.7), (1.2, 0.05, 0.7), MATERIAL)                             # lower body
    m.block((-1.1, 0.05, -0.7), (1.1, 0.85, 0.35), MATERIAL, (-1.0, -0.7), (1.0, 0.15))  # cabin
    m.block((-1.0, 0.85, -0.7), (1.0, 0.95, 0.15), shade(0.8))                           # roof
    # Windscreen on the cabin's sloping front, and side windows, set just proud of the paint.
    m.block((-0.92, 0.22, 0.31), (0.92, 0.26, 0.36), GLASS)
    m.piece([(-0.92, 0.26, 0.31), (0.92, 0.26, 0.31), (0.92, 0.26, 0.36), (-0.92, 0.26, 0.36),
             (-0.84, 0.76, 0.16), (0.84, 0.76, 0.16), (0.84, 0.76, 0.2), (-0.84, 0.76, 0.2)], BOX_FACES, GLASS)
    for side in (-1, 1):
        x0, x1 = (-1.09, -1.05) if side < 0 else (1.05, 1.09)
        m.block((x0 - 0.02 * side, 0.3, -0.55), (x1 - 0.02 * side, 0.72, 0.05), GLASS)
    m.block((-0.7, -0.55, 0.7), (0.7, -0.05, 0.74), BLACK)                               # grille
    for y in (-0.45, -0.3, -0.15):
        m.block((-0.68, y - 0.02, 0.74), (0.68, y + 0.02, 0.76), STEEL)
    for x in (-0.95, 0.95):
        m.block((x - 0.14, -0.4, 0.7), (x + 0.14, -0.2, 0.75), LAMP)
    m.block((-1.25, -0.85, 0.62), (1.25, -0.65, 0.8), BLACK)                             # bumper
    return m


def truck_wheel():
    """A tyre of twelve treads about the axle (local Y) with a steel hub on each side."""
    m = Mesh()
    m.ring_solid("y", [(-0.15, 0.42), (-0.12, 0.45), (0.12, 0.45), (0.15, 0.42)], 12, MATERIAL, phase=0)
    for side in (-1, 1):
        m.ring_solid("y", sorted([(0.15 * side, 0.24), (0.17 * side, 0.22)]), 8, STEEL)
        m.ring_solid("y", sorted([(0.17 * side, 0.08), (0.2 * side, 0.06)]), 6, BLACK)
    return m


def heli_fuselage():
    """The cabin, a nose tapering forward under a tinted canopy, side windows, and the engine
    housing under the rotor mast."""
    m = Mesh()
    m.block((-1.05, -0.85, -2.3), (1.05, 0.85, 0.4), MATERIAL, (-0.95, -2.3), (0.95, 0.4))   # cabin
    m.block((-0.9, -0.2, -1.9), (0.9, 0.45, -1.8), MATERIAL)
    m.piece([(-1.05, -0.85, 0.4), (1.05, -0.85, 0.4), (1.05, 0.2, 0.4), (-1.05, 0.2, 0.4),
             (-0.6, -0.7, 1.9), (0.6, -0.7, 1.9), (0.6, -0.15, 2.25), (-0.6, -0.15, 2.25)],
            [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]], MATERIAL)  # nose
    m.piece([(-0.98, 0.2, 0.4), (0.98, 0.2, 0.4), (0.94, 0.85, 0.4), (-0.94, 0.85, 0.4),
             (-0.62, -0.13, 2.26), (0.62, -0.13, 2.26), (0.5, 0.1, 2.0), (-0.5, 0.1, 2.0)],
            [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]], CANOPY)   # canopy
    for side in (-1, 1):
        x0, x1 = (-1.06, -1.0) if side < 0 else (1.0, 1.06)
        m.block((x0 - 0.02 * side, 0.0, -1.4), (x1 - 0.02 * side, 0.55, -0.5), GLASS)
        m.block((x0 - 0.02 * side, -0.55, -0.4), (x1 - 0.02 * side, 0.05, 0.3), shade(0.7))  # door
    m.block((-0.6, 0.85, -1.6), (0.6, 1.15, 0.2), shade(0.75), (-0.45, -1.4), (0.45, 0.0))   # engine
    m.ring_solid("y", [(1.15, 0.12), (1.2, 0.12)], 6, STEEL)                              # mast
    m.block((-1.0, -0.95, -1.2), (1.0, -0.85, 0.9), shade(0.6))                           # belly
    return m


def heli_tail_boom():
    """A boom narrowing towards the tail with a pale band, a fin that carries the tail rotor,
    and the stabiliser."""
    m = Mesh()
    m.piece([(-0.3, -0.3, 1.8), (0.3, -0.3, 1.8), (0.3, 0.3, 1.8), (-0.3, 0.3, 1.8),
             (-0.13, -0.05, -1.8), (0.13, -0.05, -1.8), (0.13, 0.2, -1.8), (-0.13, 0.2, -1.8)],
            [[0, 1, 2, 3], [4, 5, 6, 7], [0, 1, 5, 4], [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]], MATERIAL)
    m.block((-0.05, 0.1, -1.8), (0.05, 0.75, -1.3), MATERIAL, (-0.04, -1.8), (0.04, -1.55))   # fin
    m.block((-0.7, 0.0, -1.55), (0.7, 0.05, -1.25), shade(0.8))                           # stabiliser
    m.block((-0.18, -0.115, -1.2), (0.18, 0.235, -1.0), STRIPE)                           # band
    return m


BUILDERS = {"soldierHead": head, "soldierTorso": torso, "soldierArm": arm, "soldierLeg": leg,
            "soldierRifle": rifle, "truckBed": truck_bed, "truckCab": truck_cab, "truckWheel": truck_wheel,
            "heliFuselage": heli_fuselage, "heliTailBoom": heli_tail_boom}


def encode(mesh):
    """One vertex, triangle or colour a line, so a diff of a mesh stays readable."""
    lines = ["{"]
    for key in ("vertices", "triangles", "colors"):
        items = mesh[key]
        if key == "triangles":
            rows = [", ".join(str(i) for i in items[k:k + 3]) for k in range(0, len(items), 3)]
        else:
            rows = ["[" + ", ".join(json.dumps(v) for v in item) + "]" for item in items]
        body = ",\n    ".join(rows)
        lines.append(f'  "{key}": [\n    {body}\n  ]' + ("," if key != "colors" else ""))
    lines.append("}")
    return ("\n".join(lines) + "\n").encode()


def declared_meshes():
    """The mesh names content/assets.json gives a file in meshes/."""
    meshes = json.loads(ASSETS.read_text()).get("meshes", {})
    return {name: m.get("file") for name, m in meshes.items() if isinstance(m, dict)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report meshes that differ")
    args = parser.parse_args()
    declared = declared_meshes()
    missing = [name for name in BUILDERS if declared.get(name) != f"meshes/{name}.json"]
    for name in missing:
        print(f"gen_figures: content/assets.json must declare mesh \"{name}\" as "
              f"{{\"file\": \"meshes/{name}.json\"}}", file=sys.stderr)
    outputs = {MESHES / f"{name}.json": encode(build().stored(SIZES[name])) for name, build in BUILDERS.items()}
    status = sync_outputs(outputs, MESHES, "tools/gen_figures.py", args.check, ROOT)
    return 1 if missing else status


if __name__ == "__main__":
    sys.exit(main())
