"""Writes the desktop icon of the installed game, packaging/icons/: a 256 x 256 PNG and an SVG
of the same drawing, made from the touch buttons' shapes (gen_sprites.py), so the icon reads as
the aim button on a solid field plate.

    python3 tools/gen_icon.py            writes the icon
    python3 tools/gen_icon.py --check    fails if a written icon is out of date

The plate is opaque, unlike the buttons' see-through one: a launcher draws the icon on any
background. The SVG is written from the same circles, rings and strokes, so both stay alike.
"""

import argparse
import pathlib
import sys

from binary_outputs import sync_outputs
from gen_sprites import DARK, LIGHT, WHITE, Canvas, Circle, Ring, Segment, Shape, reticle

ROOT = pathlib.Path(__file__).resolve().parent.parent
ICONS = ROOT / "packaging" / "icons"
NAME = "commando"
FIELD = (62, 84, 52)  # olive drab

# (shape, colour, alpha, grow) from back to front.
def layers():
    aim = reticle()
    return [
        (Shape([Circle(0, 0, 0.97)]), DARK, 1.0, 0.0),
        (Shape([Circle(0, 0, 0.93)]), FIELD, 1.0, 0.0),
        (Shape([Ring(0, 0, 0.86, 0.075)]), LIGHT, 0.9, 0.0),
        (aim, DARK, 0.55, 0.035),  # the pictogram's dark edge
        (aim, WHITE, 1.0, 0.0),
    ]


def png():
    c = Canvas()
    for shape, rgb, alpha, grow in layers():
        c.paint(shape, rgb, alpha, grow)
    return c.png()


def svg_part(part, colour, grow):
    # SVG's y goes down, the shapes' up.
    if isinstance(part, Circle):
        return f'<circle cx="{part.cx:g}" cy="{-part.cy:g}" r="{part.r + grow:g}" fill="{colour}"/>'
    stroke = f'fill="none" stroke="{colour}" stroke-width="{2 * (part.w + grow):g}"'
    if isinstance(part, Ring):
        return f'<circle cx="{part.cx:g}" cy="{-part.cy:g}" r="{part.r:g}" {stroke}/>'
    if isinstance(part, Segment):
        points = " ".join(f"{x:g},{-y:g}" for x, y in part.points)
        return f'<polyline points="{points}" {stroke} stroke-linecap="round" stroke-linejoin="round"/>'
    raise ValueError(f"gen_icon.py: no SVG form for {type(part).__name__}")


def svg():
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="-1 -1 2 2">']
    for shape, rgb, alpha, grow in layers():
        if shape.cuts:
            raise ValueError("gen_icon.py: the SVG form has no cuts")
        colour = "#%02x%02x%02x" % rgb
        out.append(f'<g opacity="{alpha:g}">')
        for part in shape.parts:
            out.append("  " + svg_part(part, colour, grow))
        out.append("</g>")
    out.append("</svg>")
    return ("\n".join(out) + "\n").encode()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report icons that differ")
    args = parser.parse_args()
    outputs = {ICONS / f"{NAME}.png": png(), ICONS / f"{NAME}.svg": svg()}
    return sync_outputs(outputs, ICONS, "tools/gen_icon.py", args.check, ROOT)


if __name__ == "__main__":
    sys.exit(main())
