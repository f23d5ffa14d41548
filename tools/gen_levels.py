#!/usr/bin/env python3
"""Writes the gameplay scenes content/scenes/lv-1.json .. lv-8.json from content/levels/levels.json.

Run it by hand after changing the layouts; the build only reads the scenes it wrote.

Every level scene holds all three environments side by side, one player and the level
controller, because the controller picks the environment, start point and sky of the
chosen mode and level at load (src/play/level_table.cpp). Ground and landmarks are unit
boxes centred on their position and scaled. Before writing, the layouts are checked
against that table: each start point must stand on its mode's ground or on top of a
landmark, never inside one.

    python3 tools/gen_levels.py            writes the scenes
    python3 tools/gen_levels.py --check    fails if a written scene is out of date
"""

import argparse
import json
import math
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LAYOUTS = ROOT / "content" / "levels" / "levels.json"
ASSETS = ROOT / "content" / "assets.json"
LEVEL_TABLE = ROOT / "src" / "play" / "level_table.cpp"
SCENES = ROOT / "content" / "scenes"

# The controller's sky material fields; each names the asset of the same name.
SKY_FIELDS = ["skybox17", "skybox15", "skybox8", "skybox12", "skybox2", "skybox4", "skybox10",
              "sky12", "sky7", "sky14", "sky10", "sky8"]
ENV_FIELDS = {"Green": "GreenScene", "Snow": "snowScene", "Desert": "DesertScene"}
TABLES = {"Green": "kGreen", "Snow": "kSnow", "Desert": "kDesert"}
PLAYER = "Player"

# Room kept between a start point and the side of a landmark.
CLEARANCE = 1.0
# Slack for standing exactly on a surface given in decimal.
SURFACE_EPS = 1e-4


class LayoutError(Exception):
    pass


def read_level_table(path):
    """The start rows per mode, as (x, y, z, yaw, sky) tuples, read from the C++ table."""
    text = path.read_text()
    num = r"(-?\d+(?:\.\d+)?)f"
    row = re.compile(r"\{\{" + num + r",\s*" + num + r",\s*" + num + r"\},\s*" + num + r",\s*Sky::(\w+)\}")
    tables = {}
    for mode, array in TABLES.items():
        m = re.search(array + r"\s*=\s*\{\{(.*?)\}\};", text, re.S)
        if not m:
            raise LayoutError(f"{path}: no table {array}")
        rows = [(float(a), float(b), float(c), float(yaw), sky) for a, b, c, yaw, sky in row.findall(m.group(1))]
        if len(rows) != 8:
            raise LayoutError(f"{path}: {array} has {len(rows)} rows, expected 8")
        tables[mode] = rows
    return tables


def box_contains(box, x, z, margin):
    """Whether (x, z) is within the box's footprint grown by margin; the box may be turned about Y."""
    cx, _, cz = box["position"]
    sx, _, sz = box.get("scale", [1, 1, 1])
    yaw = math.radians(box.get("rotation", [0, 0, 0])[1])
    dx, dz = x - cx, z - cz
    # Into the box's own frame (left-handed, yaw turns +Z towards +X).
    lx = dx * math.cos(yaw) - dz * math.sin(yaw)
    lz = dx * math.sin(yaw) + dz * math.cos(yaw)
    return abs(lx) <= sx / 2 + margin and abs(lz) <= sz / 2 + margin


def top_of(box):
    return box["position"][1] + box.get("scale", [1, 1, 1])[1] / 2


def check_spot(env, where, x, y, z):
    ground = env["ground"]
    if not box_contains(ground, x, z, 0.0):
        raise LayoutError(f"{where} ({x}, {y}, {z}) is off the ground of {env['root']}")
    if y < top_of(ground) - SURFACE_EPS:
        raise LayoutError(f"{where} ({x}, {y}, {z}) is below the ground of {env['root']}")
    for lm in env["landmarks"]:
        on_top = abs(y - top_of(lm)) <= SURFACE_EPS and box_contains(lm, x, z, 0.0)
        bottom = lm["position"][1] - lm["scale"][1] / 2
        if not on_top and box_contains(lm, x, z, CLEARANCE) and bottom - CLEARANCE < y < top_of(lm) + SURFACE_EPS:
            raise LayoutError(f"{where} ({x}, {y}, {z}) is inside or against {env['root']}/{lm['name']}")


def check_layouts(layouts, tables, materials):
    if layouts["sky"] not in materials:
        raise LayoutError(f"scene sky \"{layouts['sky']}\" is not a material of {ASSETS.name}")
    for field in SKY_FIELDS:
        if field not in materials:
            raise LayoutError(f"sky material \"{field}\" is missing from {ASSETS.name}")
    envs = layouts["environments"]
    if sorted(e["mode"] for e in envs) != sorted(ENV_FIELDS):
        raise LayoutError("levels.json needs exactly one environment per mode")
    if sum(1 for e in envs if e["active"]) != 1:
        raise LayoutError("exactly one environment is on in the scene as authored")
    for env in envs:
        if env["root"] != ENV_FIELDS[env["mode"]]:
            raise LayoutError(f"the {env['mode']} environment's root is named {ENV_FIELDS[env['mode']]}")
        names = [lm["name"] for lm in env["landmarks"]]
        if "Ground" in names or len(set(names)) != len(names) or any("/" in n for n in names):
            raise LayoutError(f"{env['root']}: landmark names must be unique, not \"Ground\", without '/'")
        for box in [env["ground"]] + env["landmarks"]:
            rot = box.get("rotation", [0, 0, 0])
            if rot[0] != 0 or rot[2] != 0 or (box is env["ground"] and rot[1] != 0):
                raise LayoutError(f"{env['root']}: only landmarks turn, and only about Y")
        for level, (x, y, z, _, sky) in enumerate(tables[env["mode"]], start=1):
            if sky not in SKY_FIELDS:
                raise LayoutError(f"{env['mode']} level {level}: unknown sky {sky}")
            check_spot(env, f"{env['mode']} level {level} start", x, y, z)
        # The player's authored spot shows whichever environment is on.
        px, py, pz = layouts["player"]["position"]
        check_spot(env, "the player's scene position", px, py, pz)


def transform(spec):
    """Position, rotation and scale in file order, leaving out the defaults."""
    out = {"position": list(spec.get("position", [0, 0, 0]))}
    if any(v != 0 for v in spec.get("rotation", [0, 0, 0])):
        out["rotation"] = list(spec["rotation"])
    if any(v != 1 for v in spec.get("scale", [1, 1, 1])):
        out["scale"] = list(spec["scale"])
    return out


def controller(layouts):
    # Each environment field names the root of the same name.
    fields = {root: root for root in ENV_FIELDS.values()}
    fields["playerTag"] = PLAYER
    fields.update({sky: sky for sky in SKY_FIELDS})
    return {"name": "Gamecontroller", **transform(layouts["controller"]),
            "components": [{"type": "Gamecontroller", "fields": fields}]}


def environment(env):
    children = [{"name": "Ground", **transform(env["ground"])}]
    children += [{"name": lm["name"], **transform(lm)} for lm in env["landmarks"]]
    return {"name": env["root"], "active": env["active"], "position": [0, 0, 0], "children": children}


def player(layouts):
    spec = layouts["player"]
    return {"name": PLAYER, "tag": PLAYER, **transform(spec),
            "children": [{"name": "Main Camera", "position": list(spec["camera"])}]}


def scene(layouts, level):
    order = {"Green": 0, "Snow": 1, "Desert": 2}
    envs = sorted(layouts["environments"], key=lambda e: order[e["mode"]])
    objects = [controller(layouts)] + [environment(e) for e in envs]
    objects += [player(layouts), {"name": "Canvas"}]
    return {"name": f"lv-{level}", "sky": layouts["sky"], "objects": objects}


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
            return "[" + ", ".join(json.dumps(v) for v in value) + "]"
        items = [f"{pad}  {dump(v, indent + 1)}" for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report scenes that differ from the layouts")
    args = parser.parse_args()

    layouts = json.loads(LAYOUTS.read_text())
    materials = json.loads(ASSETS.read_text())["materials"]
    try:
        check_layouts(layouts, read_level_table(LEVEL_TABLE), materials)
    except LayoutError as e:
        print(f"gen_levels: {e}", file=sys.stderr)
        return 1

    stale = []
    for level in range(1, layouts["levels"] + 1):
        path = SCENES / f"lv-{level}.json"
        text = dump(scene(layouts, level)) + "\n"
        if path.exists() and path.read_text() == text:
            continue
        stale.append(path)
        if not args.check:
            path.write_text(text)
    if args.check and stale:
        print("gen_levels: out of date: " + ", ".join(p.name for p in stale), file=sys.stderr)
        return 1
    for path in [] if args.check else stale:
        print(f"wrote {path.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
