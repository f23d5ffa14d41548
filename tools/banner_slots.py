"""The banner slots of content/config/banner_slots.json, as the screen generators use them:
where each of the ads manager's four banners sits on the 1280 x 720 layout, which of them
each scene can have on screen, and the check that keeps a scene's elements out from under
them.

A scene's entry (or the name of an entry under "shared") gives `shows`, the slots it can
show at any time, and `while`, a list of states: while `object` is active the scene can also
show that state's `shows`, and its `hides` are off the screen then (the level's result and
pause panels suspend the HUD), so they need not keep out of those slots.

test_ads checks the slots against the banners the ads manager creates, and test_app walks
the game to check which scenes show which.
"""

import json

from scene_json import ROOT, H, W

TABLE = ROOT / "content" / "config" / "banner_slots.json"
NAMES = ["TopLeft", "TopRight", "BottomLeft", "BottomRight"]


class BannerError(Exception):
    pass


def load_table(path=None):
    """The table with each scene's entry resolved; refuses a slot or shared entry it does not know."""
    path = path or TABLE
    try:
        data = json.loads(path.read_text())
        slots = data["slots"]
        rects = {k: v["rect"] for k, v in slots.items()}
        entries = dict(data["scenes"])
    except (OSError, ValueError, KeyError, TypeError, AttributeError) as e:
        raise BannerError(f"{path.name}: cannot read the slots ({e})")
    if sorted(slots) != sorted(NAMES):
        raise BannerError(f"{path.name}: slots must be exactly {', '.join(NAMES)}")
    scenes = {}
    for name, entry in entries.items():
        if isinstance(entry, str):
            if entry not in data.get("shared", {}):
                raise BannerError(f"{path.name}: scene {name} names the shared entry {entry!r}, which is not there")
            entry = data["shared"][entry]
        try:
            states = [(None, entry["shows"], [])]
            states += [(s["object"], s["shows"], s.get("hides", [])) for s in entry.get("while", [])]
        except (KeyError, TypeError, AttributeError) as e:
            raise BannerError(f"{path.name}: scene {name} needs \"shows\" and, for each \"while\" state, "
                              f"\"object\" and \"shows\" ({e!r} is missing or wrong)")
        for _, shows, _ in states:
            for slot in shows:
                if slot not in slots:
                    raise BannerError(f"{path.name}: scene {name} shows the unknown slot {slot!r}")
        scenes[name] = states
    return {"slots": rects, "scenes": scenes}


def elements(objects):
    """(path, (x0, y0, x1, y1)) of every element of a scene, switched on or not (a panel may
    be switched on later), in canvas pixels. Left out: what covers the whole screen (a
    backdrop or overlay lies under every slot by design) and the touch look area, the
    undrawn background that takes what nothing else does."""
    out = []

    def walk(obj, path, ox, oy, sx, sy):
        pos = obj.get("position", [0, 0, 0])
        scale = obj.get("scale", [1, 1, 1])
        x, y = ox + sx * pos[0], oy + sy * pos[1]
        sx, sy = sx * scale[0], sy * scale[1]
        found = {c["type"]: c.get("fields", {}) for c in obj.get("components", [])}
        if found.get("TouchZone", {}).get("kind") == "look":
            return
        if "RectTransform" in found:
            w, h = found["RectTransform"]["size"]
            w, h = w * abs(sx), h * abs(sy)
            px, py = found["RectTransform"].get("pivot", [0.5, 0.5])
            if not (w >= W and h >= H):
                out.append((path, (x - px * w, y - py * h, x + (1 - px) * w, y + (1 - py) * h)))
        for child in obj.get("children", []):
            walk(child, f"{path}/{child['name']}", x, y, sx, sy)
    for obj in objects:
        walk(obj, obj["name"], 0, 0, 1, 1)
    return out


def under(path, roots):
    return any(path == r or path.startswith(r + "/") for r in roots)


def check_scene(name, scene, table):
    """Refuses an element of the scene that lies under a slot the scene can show."""
    if name not in table["scenes"]:
        raise BannerError(f"{name}: no entry in {TABLE.name}; say which banner slots it can show")
    states = table["scenes"][name]
    for path, (x0, y0, x1, y1) in elements(scene["objects"]):
        for _, shows, hides in states:
            if under(path, hides):
                continue
            for slot in shows:
                sx, sy, sw, sh = table["slots"][slot]
                if x0 < sx + sw and sx < x1 and y0 < sy + sh and sy < y1:
                    raise BannerError(f"{name}: {path} lies under the {slot} banner slot "
                                      f"(x {sx}-{sx + sw}, y {sy}-{sy + sh}); move it out")
