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
# The screens' backdrop picture (tools/gen_backdrops.py), tinted by its image's colour: the
# menus' slate, and a hue of its own for each mode's level panel.
BACKDROP = "backdrop"
MENU_TINT = [0.30, 0.34, 0.42, 1]
# Text on light buttons: white on the amber one is below 3:1.
DARK_INK = [0.08, 0.07, 0.05, 1]


# Readable on a phone at 720p: the least contrast of a text on the image it sits on (WCAG AA
# for body text), and the least sizes of a title (an object named "Title") and other text.
# A Text without a colour or size is white at 14 px.
TEXT_COLOR = [1, 1, 1, 1]
TEXT_SIZE = 14
MIN_CONTRAST = 4.5
MIN_TITLE_SIZE = 32
MIN_TEXT_SIZE = 18


class UnreadableText(ValueError):
    """A text too faint on its image, or too small; the message names scene and element."""


def luminance(rgb):
    """WCAG relative luminance of an sRGB colour with channels 0 to 1."""
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in rgb]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def over(top, below):
    """top (r, g, b, a) blended over an opaque below (r, g, b)."""
    a = top[3] if len(top) > 3 else 1
    return [a * t + (1 - a) * b for t, b in zip(top[:3], below)]


def contrast(ink, paper):
    """The lower WCAG contrast ratio of ink on paper: a see-through paper is tried over black
    and over white, since what lies under it (the world, the HUD) changes."""
    worst = float("inf")
    for under in ([0, 0, 0], [1, 1, 1]):
        bg = over(paper, under)
        fg = over(ink, bg)
        hi, lo = sorted((luminance(fg), luminance(bg)), reverse=True)
        worst = min(worst, (hi + 0.05) / (lo + 0.05))
    return worst


def check_text(scene, name):
    """Raises UnreadableText for the first Text of the scene (named `name` in the message)
    that is too small, or too faint on the Image it sits on: the nearest Image at or above it
    whose rectangle holds the text's centre (a caption beside an icon sits on what lies under
    the icon). A sprite darkens its image's colour, never lightens it, so the colour is the
    lightest the paper gets: right for light text, the usual case here."""
    def walk(o, path, papers, at):
        x, y = (list(o.get("position", [0, 0])) + [0, 0])[:2]
        at = (at[0] + x, at[1] + y)
        found = {c["type"]: c.get("fields", {}) for c in o.get("components", [])}
        if "Image" in found and "RectTransform" in found:
            w, h = found["RectTransform"].get("size", [0, 0])
            papers = papers + [(found["Image"].get("color", [1, 1, 1, 1]),
                                (at[0] - w / 2, at[1] - h / 2, at[0] + w / 2, at[1] + h / 2))]
        if "Text" in found:
            size = found["Text"].get("fontSize", TEXT_SIZE)
            least, what = (MIN_TITLE_SIZE, "a title") if o["name"] == "Title" else (MIN_TEXT_SIZE, "text")
            if size < least:
                raise UnreadableText(f"{name}: {path} has font size {size} px, below {least} px for {what}")
            under = [colour for colour, (x0, y0, x1, y1) in papers if x0 <= at[0] <= x1 and y0 <= at[1] <= y1]
            if under:
                ratio = contrast(found["Text"].get("color", TEXT_COLOR), under[-1])
                if ratio < MIN_CONTRAST:
                    raise UnreadableText(f"{name}: {path} has text contrast {ratio:.2f}:1 on its image, "
                                         f"below {MIN_CONTRAST}:1")
        for child in o.get("children", []):
            walk(child, f"{path}/{child['name']}", papers, at)
    for o in scene.get("objects", []):
        walk(o, o["name"], [], (0, 0))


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


def text(value, size=28, raycast=False, ink=LIGHT):
    return comp("Text", text=value, color=ink, fontSize=size, raycastTarget=raycast)


def label(name, pos, w, h, value, size=28, active=True, ink=LIGHT):
    return obj(name, pos, [rect(w, h), text(value, size, ink=ink)], active=active)


def ink_on(paper):
    """White or dark text, whichever reads better on an image of that colour."""
    return max((LIGHT, DARK_INK), key=lambda ink: contrast(ink, paper))


def binding(target, component, op, arg=None):
    """One entry of a button's onClick list."""
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def click_object():
    return obj("Click", components=[comp("AudioSource", clip="click")])


def music_source(clip):
    """The AudioSource of a music loop: 2D, from the scene's start, until it goes. The one
    place both music loops (the menus' and the levels') are made, so they mix as one."""
    return comp("AudioSource", clip=clip, loop=True, playOnAwake=True, volume=0.7, mix="music")


MENU_MUSIC = "music_menu"
LEVEL_MUSIC = "music_level"


def camera():
    # The menus' music plays on their camera: every menu scene has one, and nothing else
    # plays on it.
    return obj("Main Camera", [0, 1, -10], components=[music_source(MENU_MUSIC)])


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
    pulling them apart. `offset` is where their parent sits in the layout; an (object,
    offset) pair gives one its own. Returns the objects."""
    items = [o if isinstance(o, tuple) else (o, offset) for o in objects]
    objects = [o for o, _ in items]
    bounds = []
    for o, offset in items:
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
        try:
            check_text(scene, path.stem)
        except UnreadableText as e:
            print(f"{tool}: {e}", file=sys.stderr)
            return 1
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
