"""What the scene generators in this folder share: the object and component builders of
the screen scenes, the JSON layout every scene file uses, and the write-or-check step.

The generators import it by name; Python puts a script's own folder first on its path,
so `python3 tools/gen_x.py` finds it from any working directory.
"""

import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SCENES = ROOT / "content" / "scenes"

LIGHT = [1, 1, 1, 1]

# The screen all scenes are laid out for, in pixels (origin bottom-left), and its palette.
W, H = 1280, 720
CENTRE = [W / 2, H / 2, 0]
DARK = [0.08, 0.09, 0.12, 1]
PANEL = [0.16, 0.18, 0.24, 0.96]
BUTTON = [0.86, 0.55, 0.16, 1]
DIM = [0, 0, 0, 0.7]


def obj(name, pos=None, components=(), children=(), active=True):
    """A scene object; a 2D position gets z = 0."""
    o = {"name": name}
    if not active:
        o["active"] = False
    if pos is not None:
        o["position"] = [float(v) for v in (list(pos) + [0])[:3]]
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def rect(w, h):
    return comp("RectTransform", size=[float(w), float(h)])


def image(color, raycast=True, sprite=None):
    fields = {"color": color}
    if sprite:
        fields["sprite"] = sprite
    if not raycast:
        fields["raycastTarget"] = False
    return comp("Image", **fields)


def text(value, size=28, raycast=False):
    return comp("Text", text=value, color=LIGHT, fontSize=size, raycastTarget=raycast)


def label(name, pos, w, h, value, size=28, active=True):
    return obj(name, pos, [rect(w, h), text(value, size)], active=active)


def binding(target, component, op, arg=None):
    """One entry of a button's onClick list."""
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def click_object():
    return obj("Click", components=[comp("AudioSource", clip="click")])


def camera():
    return obj("Main Camera", [0, 1, -10])


def scalar(value):
    """Whole numbers without a decimal point: the loader reads either as a float."""
    if isinstance(value, float) and value.is_integer():
        value = int(value)
    return json.dumps(value)


def dump(value, indent=0):
    """JSON with 2-space indent, keys in insertion order, number lists kept on one line."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f"{pad}  {json.dumps(k)}: {dump(v, indent + 1)}" for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value):
            return "[" + ", ".join(scalar(v) for v in value) + "]"
        items = [f"{pad}  {dump(v, indent + 1)}" for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return scalar(value)


def axis_anchors(lo, hi, length):
    """Where an element spanning lo..hi of a canvas side holds on a longer side: edges on
    the canvas's edges (or a side on its middle) stay there and the element stretches;
    otherwise it keeps to the middle when its centre is near it, else to its side."""
    near = 0.02 * length
    at_start, at_end = lo <= near, hi >= length - near
    if at_start and at_end:
        return 0.0, 1.0
    if at_end and abs(lo - length / 2) <= near / 2:
        return 0.5, 1.0
    if at_start and abs(hi - length / 2) <= near / 2:
        return 0.0, 0.5
    centre = (lo + hi) / 2
    a = 0.5 if abs(centre - length / 2) <= 0.15 * length else 0.0 if centre < length / 2 else 1.0
    return a, a


def _rect_fields(o):
    rt = next((c for c in o.get("components", []) if c.get("type") == "RectTransform"), None)
    return rt.setdefault("fields", {}) if rt is not None else None


def anchor_together(objects, offset=(0, 0)):
    """Gives objects that read as one block (a column of menu buttons, a row of tiles) the
    anchors of their joint bounds, so a taller or wider screen moves them as one instead of
    pulling them apart. `offset` is where their parent sits in the layout. Returns them."""
    bounds = []
    for o in objects:
        fields = _rect_fields(o)
        pos = o.get("position") or [0, 0, 0]
        size, pivot = fields.get("size", [0, 0]), fields.get("pivot", [0.5, 0.5])
        scale = o.get("scale", [1, 1, 1])
        lo = [offset[a] + pos[a] - pivot[a] * size[a] * scale[a] for a in (0, 1)]
        bounds.append((lo, [lo[a] + size[a] * scale[a] for a in (0, 1)]))
    anchors = [axis_anchors(min(b[0][a] for b in bounds), max(b[1][a] for b in bounds), length)
               for a, length in ((0, W), (1, H))]
    for o in objects:
        fields = _rect_fields(o)
        fields["anchorMin"] = [anchors[0][0], anchors[1][0]]
        fields["anchorMax"] = [anchors[0][1], anchors[1][1]]
    return list(objects)


def anchor_scene(scene):
    """Gives each top-level rectangle (no rectangle above it) the anchors its place in the
    W x H layout implies, unless it has its own: a wider or taller screen then keeps the
    corners' controls in their corners, centres what is centred and stretches backdrops."""
    def walk(o, offset, under_rect):
        pos = (o.get("position") or [0, 0, 0])
        at = [offset[0] + pos[0], offset[1] + pos[1]]
        rt = next((c for c in o.get("components", []) if c.get("type") == "RectTransform"), None)
        if rt is not None and not under_rect:
            fields = rt.setdefault("fields", {})
            if "anchorMin" not in fields and "anchorMax" not in fields:
                size = fields.get("size", [0, 0])
                pivot = fields.get("pivot", [0.5, 0.5])
                scale = o.get("scale", [1, 1, 1])
                lo_hi = []
                for axis, length in ((0, W), (1, H)):
                    extent = size[axis] * scale[axis]
                    lo = at[axis] - pivot[axis] * extent
                    lo_hi.append(axis_anchors(lo, lo + extent, length))
                fields["anchorMin"] = [lo_hi[0][0], lo_hi[1][0]]
                fields["anchorMax"] = [lo_hi[0][1], lo_hi[1][1]]
        for child in o.get("children", []):
            walk(child, at, under_rect or rt is not None)
    for root in scene.get("objects", []):
        walk(root, [0, 0], False)
    return scene


def write_scenes(scenes, check, tool):
    """Writes each scene (a dict of path to scene) whose file differs, or with `check` only
    reports them; returns the exit code. `tool` names the script in the report."""
    stale = []
    for path, scene in scenes.items():
        out = dump(anchor_scene(scene)) + "\n"
        if path.exists() and path.read_text() == out:
            continue
        stale.append(path)
        if not check:
            path.write_text(out)
            print(f"wrote {path.relative_to(ROOT)}")
    if check and stale:
        print(f"out of date (run {tool}): " + ", ".join(p.name for p in stale), file=sys.stderr)
        return 1
    return 0
