#!/usr/bin/env python3
"""Writes the gameplay scenes content/scenes/lv-1.json .. lv-8.json from content/levels/.

Run it by hand after changing the layouts; the build only reads the scenes it wrote.

content/levels/levels.json holds what every level shares (player, HUD values, enemy
defaults, and in "enemyByLevel" the enemies' health, pace, ranges and gun per level number,
so that the fights of a mode grow harder level by level) and names one layout file per
mode (green.json, snow.json, desert.json), each with the eight levels of that mode. Level N of a mode is the environment root of that mode
in scene lv-N: every level scene holds all three environments side by side, one player and
the level controller, because the controller picks the environment, start point and sky of
the chosen mode and level at load (src/play/level_table.cpp).

An environment is a ground, buildings and walls (layer 10), cover (crates, sandbags,
vehicles: layer 19) and terrain (layer 20: hills, ramps, mounds), each a unit box sized by
its scale with a box collider, marked for the navigation mesh and drawn from the static
batch in the mode's materials; trees, vehicles and landed helicopters are small trees of
such parts. A level's optional "flight" sends a helicopter of the same shape circling over
it (centre, radius, height, speed in degrees per second, start angle "phase"), turned by a
rotater and only drawn: no collider, so the fights never see it. Its
enemies are "Enemy"-tagged soldiers on layer 13 with the enemy behaviour: guards at their
post, patrollers on waypoint routes, hunters, a spawner's template, and faction 1 sentries
that stay friendly until shot. Before writing, the layouts are checked against the level
table (each start point on open ground of its environment, never in or against a solid),
every enemy, waypoint and spawner stands on open ground, every environment of a level
starts with the same number of enemies (the controller's `total`), a flight's circle stays
over its ground and above its solids, and no component that undoes the pause
(EnemyAI_Patrol, helicopter_moving) ends up in a level.

    python3 tools/gen_levels.py            writes the scenes
    python3 tools/gen_levels.py --check    fails if a written scene is out of date
"""

import argparse
import copy
import json
import math
import re
import sys

from gen_figures import SIZES as FIGURE_SIZES
from banner_slots import BannerError, check_scene as check_banners, load_table
from gen_sounds import SURFACES, hit_clip, step_clip
from scene_json import (H, LEVEL_MUSIC, ROOT, SCENES, W, UnreadableText, binding, check_text, click_object, music_source,
                        write_scenes)

LEVELS_DIR = ROOT / "content" / "levels"
LAYOUTS = LEVELS_DIR / "levels.json"
ASSETS = ROOT / "content" / "assets.json"
LEVEL_TABLE = ROOT / "src" / "play" / "level_table.cpp"

# The controller's sky material fields; each names the asset of the same name.
SKY_FIELDS = ["skybox17", "skybox15", "skybox8", "skybox12", "skybox2", "skybox4", "skybox10",
              "sky12", "sky7", "sky14", "sky10", "sky8"]
ENV_FIELDS = {"Green": "GreenScene", "Snow": "snowScene", "Desert": "DesertScene"}
MODES = ["Green", "Snow", "Desert"]
TABLES = {"Green": "kGreen", "Snow": "kSnow", "Desert": "kDesert"}
# The player rig: its root, the body (tagged "Player"; the level controller moves and turns
# it), the lean object beside the body, and the camera rig that the look turns.
RIG = "Player Rig"
PLAYER = f"{RIG}/Player"
LEAN = f"{PLAYER}/Lean"
CAMERA_RIG = f"{RIG}/Camera Rig"
MAIN_CAMERA = f"{CAMERA_RIG}/Main Camera"
WEAPONS = f"{MAIN_CAMERA}/Weapons"
ENEMY_TAG = "Enemy"
CANVAS = "Canvas"
CONTROLLER = "Gamecontroller"
NPC_MANAGER = "NPC Manager"
SCREEN = (W, H)
# Every enemy stands at least this far (on the ground plane) from the start of its level,
# so no level begins next to one.
START_GAP = 20.0
# Components that set the time scale back to 1 while they run: in a gameplay level they
# would undo the pause and the result panels' freeze.
PAUSE_BREAKERS = {"EnemyAI_Patrol", "helicopter_moving"}

# Room kept between a start point (or an enemy's post) and the side of a solid.
CLEARANCE = 1.0
# Slack for standing exactly on a surface given in decimal.
SURFACE_EPS = 1e-4
# Kinds of level objects: their layer, and whether one may stand on their top.
KIND_LAYERS = {"building": 10, "wall": 10, "rock": 10, "tree": 10,
               "cover": 19, "vehicle": 19, "helicopter": 19,
               "terrain": 20, "ramp": 20}
# Footprints of the composite objects, for the checks: (width, height, length).
TREE_FOOTPRINT = (0.6, None, 0.6)
VEHICLE_SIZE = (2.4, 2.6, 5.2)
HELICOPTER_SIZE = (2.6, 2.4, 7.5)
# Half the main rotor's span: how far the helicopter reaches out from its pivot.
HELICOPTER_REACH = 4.5
# The flying helicopter's pivot, and the band of heights it flies in, well above the roofs
# and trees.
FLYER = "Flying Helicopter"
FLIGHT_HEIGHTS = (20.0, 35.0)
# Room kept between its skids and the highest solid of its level.
FLIGHT_CLEARANCE = 5.0


class LayoutError(Exception):
    pass


class Fields(dict):
    """A JSON object of an input file that names its file and place when the code asks for
    a field it does not have, instead of a bare KeyError."""

    def __init__(self, items, where):
        super().__init__(items)
        self.where = where

    def __missing__(self, key):
        raise LayoutError(f"{self.where}: missing field \"{key}\"")


def read_text(path):
    try:
        return path.read_text()
    except (OSError, UnicodeDecodeError) as e:
        raise LayoutError(f"{path.name}: cannot be read ({e.strerror if isinstance(e, OSError) else e})")


def read_json(path):
    """An input file as Fields all the way down; refuses a file that is not plain JSON and
    numbers that are not finite (Python's reader takes NaN and Infinity, the game does not)."""
    try:
        data = json.loads(read_text(path))
    except json.JSONDecodeError as e:
        raise LayoutError(f"{path.name}: line {e.lineno} column {e.colno}: {e.msg}")

    def wrap(value, where):
        if isinstance(value, dict):
            return Fields({k: wrap(v, f"{where}.{k}" if where else k) for k, v in value.items()},
                          f"{path.name}: {where}" if where else path.name)
        if isinstance(value, list):
            return [wrap(v, f"{where}[{i}]") for i, v in enumerate(value)]
        if isinstance(value, float) and not math.isfinite(value):
            raise LayoutError(f"{path.name}: {where}: {value} is not a finite number")
        return value

    return wrap(data, "")


def read_level_table(path):
    """The start rows per mode, as (x, y, z, yaw, sky) tuples, read from the C++ table."""
    text = read_text(path)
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


def ramp_box(obj):
    """The ramp's box: its top face runs from `top` (the middle of its upper edge, on the
    hill's rim) down the heading `yaw` at `slope` degrees to the ground and a metre on."""
    tx, h, tz = obj["top"]
    slope, yaw = math.radians(obj["slope"]), math.radians(obj["yaw"])
    length = h / math.sin(slope) + 1.0
    thick = 1.0
    fwd = (math.sin(yaw) * math.cos(slope), -math.sin(slope), math.cos(yaw) * math.cos(slope))
    up = (math.sin(yaw) * math.sin(slope), math.cos(slope), math.cos(yaw) * math.sin(slope))
    centre = [obj["top"][i] + fwd[i] * length / 2 - up[i] * thick / 2 for i in range(3)]
    return {"position": [round(v, 4) for v in centre], "rotation": [obj["slope"], obj["yaw"], 0],
            "scale": [obj["width"], thick, round(length, 4)]}


def footprint(obj):
    """The solid space an object takes, as an upright box turned about Y, for the checks."""
    kind = obj["kind"]
    yaw = obj.get("rotation", [0, 0, 0])[1]
    x, y, z = obj.get("position", [0, 0, 0])
    if kind == "ramp":
        h = obj["top"][1]
        run = h / math.tan(math.radians(obj["slope"]))
        a = math.radians(obj["yaw"])
        cx, cz = obj["top"][0] + math.sin(a) * run / 2, obj["top"][2] + math.cos(a) * run / 2
        return {"position": [cx, h / 2, cz], "rotation": [0, obj["yaw"], 0], "scale": [obj["width"], h, run]}
    if kind == "tree":
        h = obj["height"]
        return {"position": [x, h / 2, z], "scale": [TREE_FOOTPRINT[0], h, TREE_FOOTPRINT[2]]}
    if kind in ("vehicle", "helicopter"):
        w, h, l = VEHICLE_SIZE if kind == "vehicle" else HELICOPTER_SIZE
        return {"position": [x, h / 2, z], "rotation": [0, yaw, 0], "scale": [w, h, l]}
    return obj


def check_spot(env, where, x, y, z, clearance=CLEARANCE):
    """On open ground: on the ground or on a terrain top, off and clear of every solid."""
    ground = env["ground"]
    if not box_contains(ground, x, z, 0.0):
        raise LayoutError(f"{where} ({x}, {y}, {z}) is off the ground of {env['where']}")
    if y < top_of(ground) - SURFACE_EPS:
        raise LayoutError(f"{where} ({x}, {y}, {z}) is below the ground of {env['where']}")
    on_something = abs(y - top_of(ground)) <= SURFACE_EPS
    for obj in env["objects"]:
        box = footprint(obj)
        on_top = abs(y - top_of(box)) <= SURFACE_EPS and box_contains(box, x, z, 0.0)
        if on_top and obj["kind"] != "terrain":
            raise LayoutError(f"{where} ({x}, {y}, {z}) stands on {env['where']}/{obj['name']}, "
                              "which is no open ground")
        if on_top:
            on_something = True
            continue
        bottom = box["position"][1] - box["scale"][1] / 2
        if box_contains(box, x, z, clearance) and bottom - clearance < y < top_of(box) + SURFACE_EPS:
            raise LayoutError(f"{where} ({x}, {y}, {z}) is inside or against {env['where']}/{obj['name']}")
    if not on_something:
        raise LayoutError(f"{where} ({x}, {y}, {z}) floats above {env['where']}")


def check_flight(env):
    """The flying helicopter's whole circle, rotor tips included, over the level's ground, in
    the band of heights and clear of the tops of the level's solids."""
    where = f"{env['where']}/{FLYER}"
    flight = env["flight"]
    (cx, cz), radius, height = flight["centre"], flight["radius"], flight["height"]
    if radius <= 0 or flight["speed"] == 0:
        raise LayoutError(f"{where}: a flight needs a radius and a speed above 0, not {radius} and {flight['speed']}")
    # Negative margin: the centre must lie that far inside every side of the ground.
    if not box_contains(env["ground"], cx, cz, -(radius + HELICOPTER_REACH)):
        raise LayoutError(f"{where}: its circle about ({cx}, {cz}) of radius {radius} leaves the ground "
                          f"of {env['where']}")
    low, high = FLIGHT_HEIGHTS
    if not low <= height <= high:
        raise LayoutError(f"{where}: height {height} is outside {low}..{high}")
    for obj in env["objects"]:
        if top_of(footprint(obj)) + FLIGHT_CLEARANCE > height:
            raise LayoutError(f"{where}: height {height} is too close over {env['where']}/{obj['name']}")


def enemy_count(env):
    """The enemies in play when the level starts: the placed ones and what the spawners make
    before the first frame (the templates are switched off and never count)."""
    return len(env["enemies"]) + sum(s.get("spawnAtStart", 1) for s in env["spawners"])


def check_env(env, start, materials):
    where = env["where"]
    names = [o["name"] for o in env["objects"]] + [e["name"] for e in env["enemies"]] + \
        [r["name"] for r in env["routes"]] + [s["name"] for s in env["spawners"]] + \
        [template_name(s) for s in env["spawners"]] + ([FLYER] if "flight" in env else [])
    dupes = sorted({n for n in names if names.count(n) > 1})
    if dupes or "Ground" in names or any("/" in n for n in names):
        raise LayoutError(f"{where}: object names must be unique, not \"Ground\", without '/': {dupes}")
    for obj in env["objects"]:
        if obj["kind"] not in KIND_LAYERS:
            raise LayoutError(f"{where}/{obj['name']}: unknown kind \"{obj['kind']}\"")
        rot = obj.get("rotation", [0, 0, 0])
        if rot[0] != 0 or rot[2] != 0:
            raise LayoutError(f"{where}/{obj['name']}: only ramps tilt; the rest turn about Y only")
        material = object_material(env["mode"], obj)
        if material not in materials:
            raise LayoutError(f"{where}/{obj['name']}: material \"{material}\" is missing from {ASSETS.name}")
    if "flight" in env:
        check_flight(env)
    if not env["enemies"]:
        raise LayoutError(f"{where}: no enemies")
    # Hunters are always faction 2, and factions 2 and 3 fight each other.
    hostile = {2 if e.get("role") == "hunter" or e.get("huntPlayer") else e.get("faction", 1)
               for e in env["enemies"] + env["spawners"]} - {1}
    if len(hostile) > 1:
        raise LayoutError(f"{where}: hostile factions {sorted(hostile)} would fight each other")
    x, y, z = start
    check_spot(env, f"{where} start", x, y, z)
    routes = {r["name"]: r for r in env["routes"]}
    for route in env["routes"]:
        if not route["points"]:
            raise LayoutError(f"{where}/{route['name']}: a route needs waypoints")
        for i, p in enumerate(route["points"], start=1):
            check_spot(env, f"{where}/{route['name']} waypoint {i}", *p)
    for e in env["enemies"] + env["spawners"]:
        px, py, pz = e["position"]
        check_spot(env, f"{where}/{e['name']}", px, py, pz)
        if math.hypot(px - x, pz - z) < START_GAP:
            raise LayoutError(f"{where}/{e['name']} is within {START_GAP} of the start")
        faction = e.get("faction", 1)
        if faction not in (1, 2, 3) or (faction == 1 and (e.get("role") == "hunter" or e.get("huntPlayer"))):
            raise LayoutError(f"{where}/{e['name']}: faction {faction} (1, 2 or 3; hunters are hostile)")
        role = e.get("role", "guard")
        if role not in ("guard", "patrol", "hunter"):
            raise LayoutError(f"{where}/{e['name']}: unknown role \"{role}\"")
        if (role == "patrol" or "route" in e and "role" not in e) and e.get("route") not in routes:
            raise LayoutError(f"{where}/{e['name']}: no route \"{e.get('route')}\"")
        first = e.get("firstWaypoint", 1)
        if "route" in e and not 1 <= first <= len(routes[e["route"]]["points"]):
            raise LayoutError(f"{where}/{e['name']}: firstWaypoint {first} is not on {e['route']}")


def check_layouts(layouts, modes, tables, materials):
    if layouts["sky"] not in materials:
        raise LayoutError(f"scene sky \"{layouts['sky']}\" is not a material of {ASSETS.name}")
    for field in SKY_FIELDS:
        if field not in materials:
            raise LayoutError(f"sky material \"{field}\" is missing from {ASSETS.name}")
    for name in sorted(figure_materials()):
        if name not in materials:
            raise LayoutError(f"material \"{name}\" is missing from {ASSETS.name}")
    if sorted(modes) != sorted(MODES):
        raise LayoutError("levels.json needs exactly one layout file per mode")
    if layouts["active"] not in MODES:
        raise LayoutError(f"levels.json: \"active\" names no mode: {layouts['active']}")
    for mode, data in modes.items():
        if data["mode"] != mode or data["root"] != ENV_FIELDS[mode]:
            raise LayoutError(f"{data['file']}: the {mode} environment's root is named {ENV_FIELDS[mode]}")
        if len(data["levels"]) != layouts["levels"]:
            raise LayoutError(f"{data['file']}: {len(data['levels'])} levels, expected {layouts['levels']}")
    for level in range(1, layouts["levels"] + 1):
        counts = set()
        for mode in MODES:
            env = level_env(modes, mode, level)
            x, y, z, _, sky = tables[mode][level - 1]
            if sky not in SKY_FIELDS:
                raise LayoutError(f"{mode} level {level}: unknown sky {sky}")
            check_env(env, (x, y, z), materials)
            counts.add(enemy_count(env))
        if len(counts) != 1:
            raise LayoutError(f"lv-{level}: every environment needs the same number of enemies at the start, "
                              f"not {sorted(counts)}")


def level_env(modes, mode, level):
    """One environment's layout with what the checks and the writer need beside it."""
    data = modes[mode]
    env = copy.copy(data["levels"][level - 1])
    env.setdefault("routes", [])
    env.setdefault("spawners", [])
    env["mode"], env["root"], env["level"] = mode, data["root"], level
    env["where"] = f"{data['file']} level {level} ({data['root']})"
    return env


def check_scene(scene):
    """Refuses components that undo the pause."""
    def walk(obj, path):
        for c in obj.get("components", []):
            if c["type"] in PAUSE_BREAKERS:
                raise LayoutError(f"{scene['name']}: {path} has {c['type']}, which undoes the pause")
        for child in obj.get("children", []):
            walk(child, f"{path}/{child['name']}")
    for obj in scene["objects"]:
        walk(obj, obj["name"])


def hud_rects(canvas_obj):
    """(path, (x0, y0, x1, y1)) of every active HUD item of the default layout, in canvas
    pixels. The look area is left out: it is the background that takes what nothing else does."""
    out = []

    def walk(obj, path, ox, oy):
        if obj.get("active", True) is False or obj["name"] == "LookArea":
            return
        x, y = ox + obj["position"][0], oy + obj["position"][1]
        scale = obj.get("scale", [1, 1, 1])
        for c in obj.get("components", []):
            if c["type"] == "RectTransform":
                sw, sh = c["fields"]["size"][0] * scale[0] / 2, c["fields"]["size"][1] * scale[1] / 2
                out.append((path, (x - sw, y - sh, x + sw, y + sh)))
        for child in obj.get("children", []):
            walk(child, f"{path}/{child['name']}", x, y)
    walk(canvas_obj, canvas_obj["name"], 0, 0)
    return out


def check_hud(scene):
    """Refuses a default layout in which two HUD items overlap or one leaves the screen."""
    canvas_obj = next(o for o in scene["objects"] if o["name"] == CANVAS)
    rects = hud_rects(canvas_obj)
    for i, (a, (ax0, ay0, ax1, ay1)) in enumerate(rects):
        if ax0 < 0 or ay0 < 0 or ax1 > SCREEN[0] or ay1 > SCREEN[1]:
            raise LayoutError(f"{scene['name']}: {a} leaves the screen")
        for b, (bx0, by0, bx1, by1) in rects[i + 1:]:
            if b.startswith(a + "/") or a.startswith(b + "/"):
                continue  # a group and what it holds
            if ax0 < bx1 and bx0 < ax1 and ay0 < by1 and by0 < ay1:
                raise LayoutError(f"{scene['name']}: {a} overlaps {b}")


def check_contrast(scene):
    """Refuses a Text too small, or too faint on the Image it sits on (scene_json.check_text)."""
    try:
        check_text(scene, scene["name"])
    except UnreadableText as e:
        raise LayoutError(str(e)) from None


def transform(layout):
    """Position, rotation and scale in file order, leaving out the defaults."""
    out = {"position": list(layout.get("position", [0, 0, 0]))}
    if any(v != 0 for v in layout.get("rotation", [0, 0, 0])):
        out["rotation"] = list(layout["rotation"])
    if any(v != 1 for v in layout.get("scale", [1, 1, 1])):
        out["scale"] = list(layout["scale"])
    return out


# Paths of the HUD objects that the controller and the kit hold.
HEALTH_BAR = f"{CANVAS}/G22/healthbar"
ENEMY_LABEL = f"{CANVAS}/G33/remaining_enemy"
RADAR = f"{CANVAS}/rs"
LEVEL_SCORE = f"{CANVAS}/cleared/LevelScore"
GROUPS = ["G11", "G22", "G33", "G44", "G55"]
PANELS = ["adLoading", "cleared", "paused", "failed"]


def controller(layouts, total):
    # Each environment field names the root of the same name.
    fields = {root: root for root in ENV_FIELDS.values()}
    fields["playerTag"] = PLAYER
    fields.update({sky: sky for sky in SKY_FIELDS})
    fields.update({
        "healthbar": HEALTH_BAR,
        "remaining_enemy": ENEMY_LABEL,
        "total": total,
    })
    fields.update({panel: f"{CANVAS}/{panel}" for panel in PANELS})
    fields.update({group: f"{CANVAS}/{group}" for group in GROUPS})
    fields.update({"rs": RADAR, "LevelScore": LEVEL_SCORE, "click": "click"})
    # The level's music plays on the controller, the one object every level has from start to end.
    return {"name": CONTROLLER, **transform(layouts["controller"]),
            "components": [{"type": "Gamecontroller", "fields": fields}, music_source(LEVEL_MUSIC)]}


# The kit's clip lists by surface (src/platform/kit_surfaces.h), in its order. Feet never
# stand on a soldier: that slot is empty and the walker's own footstep would play.
IMPACT_SOUNDS = [hit_clip(s) for s in SURFACES]
STEP_SOUNDS = [step_clip(s) for s in SURFACES]
# The player's own sources are 2D; what they play at a point (an impact on the weapons', a
# grenade's blast on the body's) fades out over these metres.
IMPACT_RANGE = 150
BLAST_RANGE = 250
# An enemy's voice and gun: heard as far as its shots reach (its footsteps only within 10 m,
# on the source the AI adds for them).
ENEMY_VOICE = {"spatialBlend": 1, "maxDistance": 100, "dopplerLevel": 0}
# The flying helicopter's rotor, on its body as it circles.
ROTOR = {"clip": "rotor_loop", "loop": True, "playOnAwake": True, "spatialBlend": 1, "minDistance": 15,
         "maxDistance": 220}
# Each environment's wind: 2D, while the environment is the one played.
WIND_VOLUME = 0.6


# Layers of the level geometry, as the physics world and the enemies' sight mask know them.
LAYER_ENEMY = 13
LAYER_GROUND = 20
# The enemies' body capsule, standing on the ground at the object's pivot (its feet).
ENEMY_CAPSULE = {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}
SOLDIER_CLIPS = ["idle", "walk", "run", "shoot"]
# The dead body's own clip: falling backwards to where it lies.
FALL_CLIP = "fall"

# What the level geometry is drawn in (materials of assets.json): the ground per mode, the
# rest by kind and mode, or by the first word of a building's or cover's name.
GROUND_MATERIALS = {"Green": "grass", "Snow": "snow", "Desert": "sand"}
KIND_MATERIALS = {
    "Green": {"building": "wood", "wall": "concrete", "rock": "rock", "cover": "woodCrate", "terrain": "grass",
              "ramp": "grass", "vehicle": "olive", "helicopter": "olive"},
    "Snow": {"building": "wood", "wall": "concrete", "rock": "iceRock", "cover": "woodCrate", "terrain": "snow",
             "ramp": "snow", "vehicle": "metal", "helicopter": "metal"},
    "Desert": {"building": "sandstone", "wall": "sandstone", "rock": "rock", "cover": "woodCrate", "terrain": "sand",
               "ramp": "sand", "vehicle": "sandstone", "helicopter": "olive"},
}
NAME_MATERIALS = {"Farmhouse": "concrete", "Bunker": "concrete", "Garage": "metal", "Depot": "metal",
                  "Hangar": "metal", "Tent": "canvas", "Outpost": "concrete", "Sandbags": "sandbag",
                  "Hay": "hay", "Ice": "iceRock", "Barrel": "metal", "Fence": "wood"}
TREE_MATERIALS = {"Green": ("bark", "foliage"), "Snow": ("bark", "pine"), "Desert": ("bark", "foliage")}
UNIFORM_MATERIALS = {"Green": "uniformGreen", "Snow": "uniformSnow", "Desert": "uniformDesert"}
FACTION_MATERIALS = {1: "faction1", 2: "faction2", 3: "faction3"}
SKIN_MATERIAL = "skin"
PARTS_MATERIALS = {"rotor": "metal", "wheel": "rubber", "glass": "metal"}


def object_material(mode, obj):
    if "material" in obj:
        return obj["material"]
    first = obj["name"].split()[0]
    if obj["kind"] in ("building", "cover", "wall") and first in NAME_MATERIALS:
        return NAME_MATERIALS[first]
    if obj["kind"] == "tree":
        return TREE_MATERIALS[mode][0]
    return KIND_MATERIALS[mode][obj["kind"]]


def figure_materials():
    names = set(GROUND_MATERIALS.values()) | set(UNIFORM_MATERIALS.values()) | set(FACTION_MATERIALS.values())
    names |= {m for pair in TREE_MATERIALS.values() for m in pair} | set(PARTS_MATERIALS.values()) | {SKIN_MATERIAL}
    return names


def mesh_renderer(mesh, material, static=False):
    fields = {"mesh": mesh, "material": material}
    if static:
        fields["static"] = True
    return {"type": "MeshRenderer", "fields": fields}


def part(name, position, scale, mesh, material, rotation=None, components=()):
    if mesh in FIGURE_SIZES and tuple(scale) != FIGURE_SIZES[mesh]:
        raise LayoutError(f"{name}: mesh {mesh} is made for scale {list(FIGURE_SIZES[mesh])}, not {scale}")
    out = {"name": name, "position": position}
    if rotation:
        out["rotation"] = rotation
    out["scale"] = scale
    out["components"] = [mesh_renderer(mesh, material)] + list(components)
    return out


def figure(mode, faction):
    """A standing soldier of simple shapes, feet at the pivot, as tall as the body capsule.
    The clips bob and sway "Model"; the jacket shows the faction, the trousers the mode."""
    jacket, trousers = FACTION_MATERIALS[faction], UNIFORM_MATERIALS[mode]
    return {"name": "Model", "position": [0, 0, 0], "children": [
        part("Torso", [0, 1.15, 0], [0.5, 0.6, 0.3], "soldierTorso", jacket),
        part("Head", [0, 1.62, 0.02], [0.3, 0.3, 0.3], "soldierHead", SKIN_MATERIAL),
        part("Arm L", [-0.33, 1.12, 0.08], [0.14, 0.6, 0.14], "soldierArm", jacket, [-20, 0, 0]),
        part("Arm R", [0.33, 1.12, 0.08], [0.14, 0.6, 0.14], "soldierArm", jacket, [-20, 0, 0]),
        part("Leg L", [-0.13, 0.42, 0], [0.2, 0.84, 0.22], "soldierLeg", trousers),
        part("Leg R", [0.13, 0.42, 0], [0.2, 0.84, 0.22], "soldierLeg", trousers),
        part("Gun", [0.2, 1.2, 0.45], [0.08, 0.1, 0.7], "soldierRifle", "metal"),
    ]}


def fallen(mode, faction):
    """The figure lying face up, its back on the ground, head away from where it faced."""
    model = figure(mode, faction)
    parts = [p for p in model["children"] if p["name"] != "Gun"]
    gun = next(p for p in model["children"] if p["name"] == "Gun")
    dropped = {**gun, "position": [0.55, 0.05, -0.6], "rotation": [0, 70, 0]}
    return {"name": "Corpse", "position": [0, 0, 0], "children": [
        {"name": "Body", "position": [0, 0.16, 0], "rotation": [-90, 0, 0], "children": parts}, dropped]}


# What levels.json's "enemyByLevel" may set, one value per level of a mode, and the bounds
# that keep a level fair: the enemies' health, pace, ranges and their gun's settings.
ENEMY_TUNING = {"hitPoints": (10, 300), "runSpeed": (1, 8),
                "attackRange": (10, 80), "shootRange": (5, 60), "listenRange": (5, 80),
                "damage": (1, 20), "inaccuracy": (0.3, 5), "fireRate": (0.05, 1), "burstShots": (1, 8)}
GUN_TUNING = ("fireRate", "burstShots")


def check_enemy_tuning(layouts):
    """Every per-level list has one number per level within its bounds, and every level's
    enemies shoot only within the range that they can see."""
    table = layouts.get("enemyByLevel", {})
    levels = layouts["levels"]
    for field, values in table.items():
        where = f"{LAYOUTS.name}: enemyByLevel.{field}"
        if field not in ENEMY_TUNING:
            raise LayoutError(f"{where}: unknown field (one of {', '.join(ENEMY_TUNING)})")
        if not isinstance(values, list) or len(values) != levels:
            raise LayoutError(f"{where}: needs a list of {levels} numbers, one per level")
        low, high = ENEMY_TUNING[field]
        for i, v in enumerate(values, start=1):
            if isinstance(v, bool) or not isinstance(v, (int, float)) or not low <= v <= high:
                raise LayoutError(f"{where}: level {i} has {v!r}, not a number in {low}..{high}")
            if field == "burstShots" and v != int(v):
                raise LayoutError(f"{where}: level {i} has {v!r}, not a whole number of shots")
    for level in range(1, levels + 1):
        tuned = level_settings(layouts, level)
        if tuned["shootRange"] >= tuned["attackRange"]:
            raise LayoutError(f"{LAYOUTS.name}: enemyByLevel level {level}: shootRange {tuned['shootRange']} "
                              f"must be below attackRange {tuned['attackRange']}")


def level_settings(layouts, level):
    """The shared enemy settings with the level's own values from "enemyByLevel" over them."""
    out = copy.copy(layouts["enemy"])
    out.update({field: values[level - 1] for field, values in layouts.get("enemyByLevel", {}).items()})
    return out


def enemy(env, layout, settings, name=None, active=True, spawned=False):
    """One soldier. `layout` is an enemy of the level data, or a spawner for its template."""
    name = name or layout["name"]
    path = f"{env['root']}/{name}"
    faction = layout.get("faction", 1)
    role = layout.get("role", "guard")
    ai = {"factionNum": faction, "footSteps": ["footstep"], "surfaceSteps": STEP_SOUNDS, "shoutSound": "enemy_shout",
          "runSpeed": settings["runSpeed"], "walkSpeed": settings["walkSpeed"],
          "attackRange": settings["attackRange"], "shootRange": settings["shootRange"],
          "listenRange": settings["listenRange"], "eyeHeight": 1.6,
          # Drawn only while the window's debug drawing is switched on (F3).
          "drawDebugGizmos": True}
    if spawned:
        ai["spawned"] = True
    if role == "hunter":
        ai["huntPlayer"] = True
    if "route" in layout:
        ai["waypointGroup"] = f"{env['root']}/{layout['route']}"
        if layout.get("firstWaypoint", 1) != 1:
            ai["firstWaypoint"] = layout["firstWaypoint"]
    if layout.get("patrolOnce"):
        ai["patrolOnce"] = True
    gun = {"damage": settings["damage"], "fireSounds": ["shot_enemy"], "reloadSound": "reload",
           "muzzle": f"{path}/Model/Gun", "inaccuracy": settings["inaccuracy"]}
    gun.update({field: settings[field] for field in GUN_TUNING if field in settings})
    # The dead body waits switched off inside the enemy; the damage component moves it out.
    # It is the soldier fallen on his back where he stood, his gun dropped beside him.
    # Switched on, it plays the fall from standing to that pose.
    body = {"name": "Dead Body", "active": False, "position": [0, 0, 0],
            "components": [{"type": "Animation", "fields": {"clips": [FALL_CLIP], "clip": FALL_CLIP}}],
            "children": [fallen(env["mode"], faction)]}
    out = {"name": name, "tag": ENEMY_TAG, "layer": LAYER_ENEMY}
    if not active:
        out["active"] = False
    out.update(transform(layout))
    out["components"] = [
        {"type": "CapsuleCollider", "fields": ENEMY_CAPSULE},
        {"type": "NavMeshAgent", "fields": {"radius": ENEMY_CAPSULE["radius"], "height": ENEMY_CAPSULE["height"]}},
        {"type": "AudioSource", "fields": ENEMY_VOICE},
        {"type": "NPCAttack", "fields": gun},
        {"type": "DamageReceiver", "fields": {"hitPoints": settings["hitPoints"], "deadReplacement": f"{path}/Dead Body"}},
        {"type": "Animation", "fields": {"clips": SOLDIER_CLIPS, "clip": "idle"}},
        {"type": "AI", "fields": ai},
    ]
    out["children"] = [figure(env["mode"], faction), body]
    return out


def template_name(spawner):
    return f"{spawner['name']} Soldier"


def spawner(env, layout, settings):
    """The spawner beside its template, which stays switched off: the copies come to life."""
    fields = {"NPCPrefab": f"{env['root']}/{template_name(layout)}", "spawnAtStart": layout.get("spawnAtStart", 1)}
    if "route" in layout:
        fields["waypointGroup"] = f"{env['root']}/{layout['route']}"
        if layout.get("firstWaypoint", 1) != 1:
            fields["firstWaypoint"] = layout["firstWaypoint"]
    if layout.get("huntPlayer"):
        fields["huntPlayer"] = True
    return [enemy(env, layout, settings, template_name(layout), active=False, spawned=True),
            {"name": layout["name"], **transform(layout), "components": [{"type": "NPCSpawner", "fields": fields}]}]


def route(layout):
    return {"name": layout["name"], "position": [0, 0, 0], "components": [{"type": "WaypointGroup"}],
            "children": [{"name": f"Waypoint {i}", "position": list(p)}
                         for i, p in enumerate(layout["points"], start=1)]}


def solid(layer, material, mesh="box"):
    """A unit box collider (the object's scale sizes it) that the navigation mesh is built from,
    drawn from the static batch as the same box, or as a figure's mesh made for that box."""
    return {"layer": layer, "components": [{"type": "BoxCollider"}, {"type": "NavigationStatic"},
                                           mesh_renderer(mesh, material, static=True)]}


def solid_part(name, position, scale, layer, material, rotation=None, mesh="box"):
    if mesh in FIGURE_SIZES and tuple(scale) != FIGURE_SIZES[mesh]:
        raise LayoutError(f"{name}: mesh {mesh} is made for scale {list(FIGURE_SIZES[mesh])}, not {scale}")
    out = {"name": name, "position": position}
    if rotation:
        out["rotation"] = rotation
    out["scale"] = scale
    out.update(solid(layer, material, mesh))
    return out


def tree(env, obj):
    """A trunk to hide behind under a crown: a round one in Green, a pine's tiers in Snow."""
    h = obj["height"]
    trunk, crown = TREE_MATERIALS[env["mode"]]
    parts = [solid_part("Trunk", [0, h / 2, 0], [TREE_FOOTPRINT[0], h, TREE_FOOTPRINT[2]], KIND_LAYERS["tree"], trunk)]
    if env["mode"] == "Snow":
        for i, (w, y) in enumerate([(3.2, 0.45), (2.4, 0.65), (1.4, 0.85)], start=1):
            parts.append(part(f"Tier {i}", [0, round(h * y, 3), 0], [w, round(h * 0.25, 3), w], "box", crown,
                              [0, 45 * i, 0]))
    else:
        parts.append(part("Crown", [0, round(h + 0.6, 3), 0], [3.6, 3, 3.6], "sphere", crown))
    return {"name": obj["name"], **transform(obj), "children": parts}


def wheel(vehicle_path, name, position):
    # The cylinder's axis (its local Y) lies along the axle; WheelRotate spins it about it.
    path = f"{vehicle_path}/{name}"
    return part(name, position, [0.9, 0.15, 0.9], "truckWheel", PARTS_MATERIALS["wheel"], [0, 0, 90],
                [{"type": "WheelRotate", "fields": {"body": path, "speed": 360}}])


def vehicle(env, obj):
    """A parked truck, cover on layer 19, its wheels turning over."""
    path = f"{env['root']}/{obj['name']}"
    material = object_material(env["mode"], obj)
    w, h, l = VEHICLE_SIZE
    layer = KIND_LAYERS["vehicle"]
    children = [solid_part("Hull", [0, 1.3, -0.6], [w, 1.6, 3.6], layer, material, mesh="truckBed"),
                solid_part("Cab", [0, 1.3, 1.8], [w, h - 0.4, 1.4], layer, material, mesh="truckCab")]
    for name, x, z in [("Wheel FL", -1.25, 1.6), ("Wheel FR", 1.25, 1.6), ("Wheel RL", -1.25, -1.5),
                       ("Wheel RR", 1.25, -1.5)]:
        children.append(wheel(path, name, [x, 0.45, z]))
    return {"name": obj["name"], **transform(obj), "children": children}


def helicopter_parts(material, hull):
    """The helicopter's shape, skids at the pivot and nose along +Z, its rotors turning.
    `hull(name, position, scale, mesh)` makes the fuselage and tail boom: solid on the ground,
    only drawn in the sky."""
    rotor = PARTS_MATERIALS["rotor"]
    return [
        hull("Fuselage", [0, 1.2, 0.8], [2.6, 2.4, 4.6], "heliFuselage"),
        hull("Tail Boom", [0, 1.6, -2.6], [0.6, 0.6, 3.6], "heliTailBoom"),
        # Its local Z points up, so the main rotor's spin about Z turns it flat.
        part("Main Rotor", [0, 2.6, 0.8], [2 * HELICOPTER_REACH, 0.3, 0.08], "box", rotor, [-90, 0, 0],
             [{"type": "helicopter_script", "fields": {"speed": 12}}]),
        part("Tail Rotor", [0.35, 1.8, -4.2], [0.06, 1.6, 0.2], "box", rotor, None, [{"type": "helix"}]),
        part("Skid L", [-1.0, 0.1, 0.6], [0.12, 0.12, 4], "box", rotor),
        part("Skid R", [1.0, 0.1, 0.6], [0.12, 0.12, 4], "box", rotor),
    ]


def helicopter(env, obj):
    """A landed helicopter, cover on layer 19."""
    material = object_material(env["mode"], obj)
    layer = KIND_LAYERS["helicopter"]
    children = helicopter_parts(material, lambda name, pos, scale, mesh: solid_part(name, pos, scale, layer, material,
                                                                                  mesh=mesh))
    return {"name": obj["name"], **transform(obj), "children": children}


def flying_helicopter(env):
    """A helicopter circling the level: a pivot over the circle's centre that the rotater
    turns about the vertical (by game time, so it holds still in the pause) carries the body
    on the rim, nose along its path. Scenery only: no colliders, so it blocks no shot or
    sight line and stays off the navigation mesh."""
    flight = env["flight"]
    cx, cz = flight["centre"]
    speed = flight["speed"]
    material = KIND_MATERIALS[env["mode"]]["helicopter"]
    parts = helicopter_parts(material, lambda name, pos, scale, mesh: part(name, pos, scale, mesh, material))
    # A positive turn about the vertical swings +Z towards +X: the nose looks along +X then.
    body = {"name": "Body", "position": [0, 0, flight["radius"]], "rotation": [0, 90 if speed > 0 else 270, 0],
            "components": [{"type": "AudioSource", "fields": ROTOR}], "children": parts}
    return {"name": FLYER, "position": [cx, flight["height"], cz], "rotation": [0, flight.get("phase", 0), 0],
            "components": [{"type": "rotater", "fields": {"xSpeed": speed, "ySpeed": 0, "zSpeed": 0}}],
            "children": [body]}


def level_object(env, obj):
    kind = obj["kind"]
    if kind == "tree":
        return tree(env, obj)
    if kind == "vehicle":
        return vehicle(env, obj)
    if kind == "helicopter":
        return helicopter(env, obj)
    box = ramp_box(obj) if kind == "ramp" else obj
    return {"name": obj["name"], **transform(box), **solid(KIND_LAYERS[kind], object_material(env["mode"], obj))}


def environment(env, layouts, active):
    settings = level_settings(layouts, env["level"])
    children = [{"name": "Ground", **transform(env["ground"]), **solid(LAYER_GROUND, GROUND_MATERIALS[env["mode"]])}]
    children += [level_object(env, obj) for obj in env["objects"]]
    children += [route(r) for r in env["routes"]]
    children += [enemy(env, e, settings) for e in env["enemies"]]
    for s in env["spawners"]:
        children += spawner(env, s, settings)
    if "flight" in env:
        children.append(flying_helicopter(env))
    wind = {"type": "AudioSource", "fields": {"clip": f"wind_{env['mode'].lower()}", "loop": True, "playOnAwake": True,
                                              "volume": WIND_VOLUME}}
    return {"name": env["root"], "active": active, "position": [0, 0, 0], "components": [wind], "children": children}


def npc_manager():
    return {"name": NPC_MANAGER, "position": [0, 0, 0], "components": [{"type": "NPCRegistry"}]}


# Layers of the player's body capsule and of its lean collider.
LAYER_PLAYER = 11
LAYER_LEAN = 12
# The body capsule standing on the pivot; the walker shrinks it for crouch and prone.
# The body's pivot is the standing capsule's centre; the walker stands the capsule on the
# start point (the feet) at start.
PLAYER_CAPSULE = {"radius": 0.4, "height": 1.8, "center": [0, 0, 0]}
LEAN_RADIUS = 0.25


def player(layouts):
    layout = layouts["player"]
    eye = list(layout["camera"])  # above the feet
    eye_over_pivot = [eye[0], eye[1] - PLAYER_CAPSULE["height"] / 2, eye[2]]
    health = {"type": "PlayerHealth", "fields": {
        "hitPoints": layout["hitPoints"], "maxHitPoints": layout["hitPoints"], "healthImage": HEALTH_BAR,
        "hurtSound": "player_hurt", "deathSound": "player_death"}}
    walker = {"type": "PlayerWalker", "fields": {"mainObj": RIG, "leanObj": LEAN, "cameraRig": CAMERA_RIG,
                                                 "footstep": "footstep", "surfaceSteps": STEP_SOUNDS}}
    body = {"name": "Player", "tag": "Player", "layer": LAYER_PLAYER, **transform(layout), "components": [
        {"type": "CharacterController", "fields": PLAYER_CAPSULE},
        walker,
        {"type": "Ironsights"},
        {"type": "HeadBob"},
        health,
        {"type": "PlayerControls"},
        {"type": "AudioSource", "fields": {"maxDistance": BLAST_RANGE}},
    ], "children": [{"name": "Lean", "layer": LAYER_LEAN, "position": eye_over_pivot, "components": [
        {"type": "SphereCollider", "fields": {"radius": LEAN_RADIUS}}]}]}
    # The camera step puts the rig at the eye every frame; the look turns it.
    at = [a + b for a, b in zip(layout.get("position", [0, 0, 0]), eye)]
    kick = {"type": "CameraKick", "fields": {"playerObj": PLAYER, "weaponObj": WEAPONS, "dampOriginY": eye_over_pivot[1]}}
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, 0],
              "components": [{"type": "Camera"}, kick, {"type": "AudioListener"}, kick_animation()],
              "children": [weapons()]}
    rig = {"name": "Camera Rig", "position": at, "children": [camera]}
    return {"name": RIG, "position": [0, 0, 0], "children": [body, rig]}


# The player's weapons in the kit's order; what differs from a Weapon's defaults. Owned at
# start: unarmed, melee, pistol and grenade; the shops' guns through Weapon_Unlocker.
WEAPONS_KIT = [
    ("Unarmed", {"kind": "unarmed", "haveWeapon": True, "bulletsPerClip": 0, "bulletsLeft": 0, "ammo": 0}),
    ("Melee", {"kind": "melee", "haveWeapon": True, "silent": True, "fireRate": 0.5, "bulletsPerClip": 0,
               "bulletsLeft": 0, "ammo": 0, "damage": 50, "kickClip": "kick_melee", "fireSound": "melee_swing"}),
    ("Pistol", {"haveWeapon": True, "fireRate": 0.2, "bulletsPerClip": 12, "bulletsLeft": 12, "ammo": 60,
                "reloadTime": 1.4, "damage": 25, "range": 100, "falloffStart": 20, "spread": 1, "moveSpread": 3,
                "recoil": [1.5, 0.4, 0.5], "kickClip": "kick_pistol", "fireSound": "shot_pistol"}),
    ("Shotgun", {"fireRate": 0.8, "bulletsPerClip": 6, "bulletsLeft": 6, "ammo": 30, "reloadTime": 2.5,
                 "projectileCount": 8, "damage": 12, "range": 40, "falloffStart": 8, "minDamageFraction": 0.1,
                 "spread": 4, "moveSpread": 6, "recoil": [4, 1, 1.5], "kickClip": "kick_shotgun", "fireSound": "shot_shotgun"}),
    ("SubMachineGun", {"automatic": True, "fireRate": 0.08, "bulletsPerClip": 30, "bulletsLeft": 30, "ammo": 120,
                       "reloadTime": 1.8, "damage": 14, "range": 80, "falloffStart": 15, "spread": 1.5,
                       "moveSpread": 4, "recoil": [0.8, 0.4, 0.4], "kickClip": "kick_smg", "fireSound": "shot_smg"}),
    ("AssaultRifle", {"automatic": True, "fireRate": 0.1, "bulletsPerClip": 30, "bulletsLeft": 30, "ammo": 120,
                      "reloadTime": 2.2, "damage": 22, "range": 150, "falloffStart": 30, "spread": 1.2,
                      "moveSpread": 4, "recoil": [1.2, 0.5, 0.5], "kickClip": "kick_rifle", "fireSound": "shot_rifle"}),
    ("Carbine", {"automatic": True, "fireRate": 0.09, "bulletsPerClip": 30, "bulletsLeft": 30, "ammo": 120,
                 "reloadTime": 2.0, "damage": 20, "range": 150, "falloffStart": 30, "spread": 0.9,
                 "moveSpread": 3.5, "recoil": [1, 0.4, 0.4], "kickClip": "kick_carbine", "fireSound": "shot_carbine"}),
    ("Grenade", {"kind": "grenade", "haveWeapon": True, "fireRate": 1, "bulletsPerClip": 1, "bulletsLeft": 1,
                 "ammo": 2, "reloadTime": 0.6, "damage": 150, "blastRadius": 7, "fuseTime": 3, "throwSpeed": 14,
                 "recoil": [1, 0, 0], "kickClip": "kick_grenade", "fireSound": "grenade_throw",
                 "blastSound": "grenade_blast"}),
]
# The ownership keys of both shops: the gun shop's by name, the carousel's "gun" + index.
UNLOCK_KEYS = [("Shotgun", "ShootGun"), ("SubMachineGun", "mp5"), ("AssaultRifle", "ak47"), ("Carbine", "m4"),
               ("Shotgun", "gun1"), ("SubMachineGun", "gun2"), ("AssaultRifle", "gun3"), ("Carbine", "gun4")]
KICK_CLIPS = sorted({fields["kickClip"] for _, fields in WEAPONS_KIT if "kickClip" in fields})


def weapons():
    unlocker = {"type": "Weapon_Unlocker", "fields": {
        "All_Guns": [f"{WEAPONS}/{name}" for name, _ in UNLOCK_KEYS], "gunname": [key for _, key in UNLOCK_KEYS]}}
    return {"name": "Weapons", "position": [0, 0, 0], "components": [
        {"type": "PlayerWeapons", "fields": {"playerObj": PLAYER, "reloadSound": "reload", "emptySound": "empty_click",
                                             "switchSound": "weapon_switch", "impactSounds": IMPACT_SOUNDS}},
        unlocker, {"type": "AudioSource", "fields": {"maxDistance": IMPACT_RANGE}}],
        "children": [{"name": name, "position": [0, 0, 0], "components": [{"type": "Weapon", "fields": fields}]}
                     for name, fields in WEAPONS_KIT]}


def kick_animation():
    """The camera's kick clips (content/animations/camera_kick.json), played by the weapons."""
    return {"type": "Animation", "fields": {"clips": KICK_CLIPS, "playAutomatically": False}}


def ui(name, position, size, color=None, text=None, op=None, active=True, children=None, extra=None, sprite=None,
       font=None, ink=None):
    """A UI object: screen pixels relative to its parent, centred on its position. Only
    buttons take taps; images and labels around them let taps through."""
    components = [{"type": "RectTransform", "fields": {"size": list(size)}}]
    if color is not None:
        fields = {"color": list(color), "raycastTarget": op is not None}
        if sprite:
            fields["sprite"] = sprite
        components.append({"type": "Image", "fields": fields})
    if text is not None:
        fields = {"text": text, "raycastTarget": False}
        if font:
            fields["fontSize"] = font
        if ink:
            fields["color"] = list(ink)
        components.append({"type": "Text", "fields": fields})
    if op is not None:
        components.append({"type": "Button", "fields": {"onClick": [binding(CONTROLLER, "Gamecontroller", op)]}})
    components += extra or []
    out = {"name": name}
    if not active:
        out["active"] = False
    out["position"] = [position[0], position[1], 0]
    out["components"] = components
    if children:
        out["children"] = children
    return out


def group(name, children):
    return {"name": name, "position": [0, 0, 0], "children": children}


BUTTON = (160, 70)
BUTTON_COLOR = [0.95, 0.75, 0.2, 1]
# Dark on the amber buttons: white there is below 2:1.
BUTTON_INK = [0.08, 0.07, 0.05, 1]
PANEL_COLOR = [0.05, 0.08, 0.1, 0.9]
REWARD_INK = [1, 0.85, 0.3, 1]
# Panel type sizes at 720p: titles stand out, everything else stays readable on a phone.
TITLE_FONT, LABEL_FONT, BUTTON_FONT = 40, 28, 26
LABELS = {"next": "Next", "home": "Home", "restart": "Restart", "resume": "Resume"}


def button(op, x, y):
    return ui(op, (x, y), BUTTON, BUTTON_COLOR, LABELS[op], op=op, font=BUTTON_FONT, ink=BUTTON_INK)


def panel(name, title, ops, extra_children=()):
    # Buttons in a row along the bottom of the panel, centred.
    xs = [(i - (len(ops) - 1) / 2) * 200 for i in range(len(ops))]
    children = [ui("Title", (0, 150), (560, 60), text=title, font=TITLE_FONT), *extra_children]
    children += [button(op, x, -130) for op, x in zip(ops, xs)]
    return ui(name, (SCREEN[0] / 2, SCREEN[1] / 2), (640, 420), PANEL_COLOR, active=False, children=children)


def canvas(layouts, total):
    # No buttons for the controller's Settings and Ok: Settings shows nothing of its own and
    # hides the HUD, and a scene binding cannot switch an object on, so an Ok button could
    # only stay on screen all the time. Both operations stay registered for the scenes.
    # The pause icon, the crosshair's ticks and the radar's scope are drawn by the window from
    # these sprites and the Radar; the radar has no image, so switched off it shows nothing.
    w, h = SCREEN
    radar = {"type": "Radar", "fields": {"center": PLAYER, "range": layouts["radarRange"]}}
    children = [
        # Below the top-right banner, which stays up while the level is played.
        group("G11", [ui("pausebtn", (w - 60, h - 110), (80, 80), [1, 1, 1, 0.95], op="pausebtn", sprite="pause")]),
        group("G22", [ui("healthbar", (170, h - 40), (260, 24), [0.85, 0.15, 0.15, 1])]),
        group("G33", [ui("remaining_enemy", (w / 2, h - 28), (220, 36), text=f"{total}  / {total}", font=26)]),
        group("G44", [touch_hud(f"{CANVAS}/G44/HUD")]),
        # With the crosshair, below the Fire button: the weapon in hand's rounds, drawn by the
        # window; hidden with the rest of the HUD.
        group("G55", [ui("Crosshair", (w / 2, h / 2), (48, 48), [1, 1, 1, 0.9], sprite="crosshair"),
                      ui("ammo", AMMO_PLACE, AMMO_SIZE, [1, 1, 1, 1], sprite="ammo")]),
        ui("rs", RADAR_PLACE, (RADAR_SIZE, RADAR_SIZE), extra=[radar]),
        panel("cleared", "Level Cleared", ["home", "restart", "next"],
              # The reward as the controller writes it, and what it is beside it.
              [ui("LevelScore", (-100, 50), (120, 50), text="0", font=LABEL_FONT, ink=REWARD_INK),
               ui("RewardLabel", (60, 50), (200, 50), text="+1500 coins", font=LABEL_FONT, ink=REWARD_INK)]),
        panel("failed", "Level Failed", ["home", "restart"]),
        panel("paused", "Paused", ["home", "restart", "resume"]),
        # Over everything, yet it lets taps through: the pause panel's buttons stay usable
        # while the advertisement is prepared.
        ui("adLoading", (w / 2, h / 2), (w, h), [0, 0, 0, 0.6], "Loading...", active=False, font=LABEL_FONT),
    ]
    return {"name": CANVAS, "position": [0, 0, 0], "children": children}


# The on-screen touch controls. Zone order is the touch layer's: 0 stick, 1 look area,
# 2-8 the seven live controls Control0..Control6 (the layout editor's buttons 0..6, placed
# where the editor lays them out), 9-13 the smaller buttons, 14-15 the weapon slots that the
# weapon selector opens and closes.
CONTROL_ROLES = ["Fire", "Jump", "Crouch", "Reload", "Aim", "Sprint", "Weapon"]
CONTROL_KEYS = ["Return", "Space", "LeftControl", "R", None, "LeftShift", "Tab"]
CONTROL_PLACES = [(1140, 200), (1140, 380), (980, 120), (960, 300), (1000, 480), (300, 420), (640, 620)]
SMALL_BUTTONS = [("Prone", (1220, 480)), ("LeanLeft", (80, 620)), ("LeanRight", (200, 620)),
                 ("Grenade", (840, 120)), ("Melee", (840, 260))]
WEAPON_SLOTS = [(1, (540, 480)), (2, (740, 480))]
# Top, between the counter and the top-right banner, above the Aim button.
RADAR_PLACE, RADAR_SIZE = (870, 625), 170
AMMO_PLACE, AMMO_SIZE = (1165, 80), (190, 76)


def touch_zone(kind, role=None, key=None, draw=True, report=True):
    fields = {"kind": kind}
    if role:
        fields["role"] = role
    if key:
        fields["key"] = key
    if not draw:
        fields["draw"] = False
    if not report:
        fields["report"] = False
    return {"type": "TouchZone", "fields": fields}


def touch_button(name, role, key, pos, size, scale=None, extra=(), draw=True, report=True):
    out = {"name": name, "position": [pos[0], pos[1], 0]}
    if scale:
        out["scale"] = scale
    out["components"] = [
        {"type": "RectTransform", "fields": {"size": list(size)}},
        {"type": "Image", "fields": {"color": [1, 1, 1, 1], "sprite": role.lower()}},
        {"type": "SpriteAnimator", "fields": {"neutralColor": [1, 1, 1, 1], "pressedColor": [0.75, 0.75, 0.75, 1]}},
        touch_zone("button", role, key, draw, report),
    ] + list(extra)
    return out


def touch_hud(path):
    panel = f"{path}/WeaponsPanel"
    selector = f"{path}/WeaponSelector"

    def selector_call(op, arg=None):
        return {"type": "Button", "fields": {"onClick": [binding(selector, "WeaponSelector", op, arg)]}}

    zones = [
        {"name": "MoveStick", "position": [200, 200, 0], "components": [
            {"type": "RectTransform", "fields": {"size": [260, 260]}},
            # Its art is see-through of its own; the colour only fades it a little.
            {"type": "Image", "fields": {"color": [1, 1, 1, 0.9], "sprite": "stick"}},
            touch_zone("stick")]},
        # Not drawn: it takes the touches where nothing else is drawn.
        {"name": "LookArea", "position": [900, 360, 0], "components": [
            {"type": "RectTransform", "fields": {"size": [760, 720]}},
            touch_zone("look", draw=False)]},
    ]
    for k in range(7):
        extra = [selector_call("WeaponSelectButton")] if k == 6 else []
        zones.append(touch_button(f"Control{k}", CONTROL_ROLES[k], CONTROL_KEYS[k], CONTROL_PLACES[k],
                                  (200, 200), [0.5, 0.5, 0.5], extra))
    for name, pos in SMALL_BUTTONS:
        zones.append(touch_button(name, name, None, pos, (90, 90)))
    for n, pos in WEAPON_SLOTS:
        zones.append(touch_button(f"Weapon{n}", f"Weapon{n}", None, pos, (160, 100), None,
                                  [selector_call("SelectWeapon", n)], draw=False, report=False))
    return {"name": path.rsplit("/", 1)[1], "position": [0, 0, 0], "children": [
        {"name": "WeaponsPanel", "position": [0, 0, 0],
         "components": [{"type": "TouchLayout", "fields": {"zones": [f"{panel}/{z['name']}" for z in zones]}}],
         "children": zones},
        {"name": "buttonsetGamePlay", "position": [0, 0, 0], "components": [
            {"type": "buttonsetGamePlay", "fields": {"btn": [f"{panel}/Control{k}" for k in range(7)]}}]},
        {"name": "WeaponSelector", "position": [0, 0, 0], "components": [
            {"type": "WeaponSelector", "fields": {"WeaponsPanel": panel}}]},
    ]}


def scene(layouts, modes, tables, level, banners=None):
    envs = [level_env(modes, mode, level) for mode in MODES]
    total = enemy_count(envs[0])
    # The authored player stands at the start of the environment that is on in the file.
    x, y, z, yaw, _ = tables[layouts["active"]][level - 1]
    # Copies keep the input's Fields, so a missing field is still named by file.
    rig = copy.copy(layouts["player"])
    rig.update(position=[x, y, z], rotation=[0, yaw % 360, 0])
    with_rig = copy.copy(layouts)
    with_rig["player"] = rig
    objects = [controller(layouts, total), npc_manager()]
    objects += [environment(e, layouts, e["mode"] == layouts["active"]) for e in envs]
    objects += [player(with_rig), canvas(layouts, total), click_object()]
    out = {"name": f"lv-{level}", "sky": layouts["sky"], "objects": objects}
    check_scene(out)
    check_hud(out)
    check_banners(out["name"], out, banners or load_table())
    check_contrast(out)
    return out


def read_modes(layouts):
    modes = {}
    for name in layouts["modes"]:
        path = LEVELS_DIR / name
        data = read_json(path)
        if not isinstance(data, dict):
            raise LayoutError(f"{path.name}: needs an object with \"mode\", \"root\" and \"levels\"")
        data["file"] = path.name
        modes[data.get("mode")] = data
    return modes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only report scenes that differ from the layouts")
    args = parser.parse_args()

    try:
        layouts = read_json(LAYOUTS)
        materials = read_json(ASSETS)["materials"]
        modes = read_modes(layouts)
        tables = read_level_table(LEVEL_TABLE)
        check_enemy_tuning(layouts)
        check_layouts(layouts, modes, tables, materials)
        banners = load_table()
        scenes = {SCENES / f"lv-{level}.json": scene(layouts, modes, tables, level, banners)
                  for level in range(1, layouts["levels"] + 1)}
    except (LayoutError, BannerError) as e:
        print(f"gen_levels: {e}", file=sys.stderr)
        return 1
    except (TypeError, ValueError, IndexError, AttributeError) as e:
        # A value of the wrong kind that no check names yet: still no traceback, and nothing written.
        print(f"gen_levels: {LAYOUTS.name} or a layout file holds a value of the wrong kind: {e}", file=sys.stderr)
        return 1
    return write_scenes(scenes, args.check, "tools/gen_levels.py")


if __name__ == "__main__":
    sys.exit(main())
