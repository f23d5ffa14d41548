#!/usr/bin/env python3
"""Writes the gameplay scenes content/scenes/lv-1.json .. lv-8.json from content/levels/levels.json.

Run it by hand after changing the layouts; the build only reads the scenes it wrote.

Every level scene holds all three environments side by side, one player and the level
controller, because the controller picks the environment, start point and sky of the
chosen mode and level at load (src/play/level_table.cpp). Ground and landmarks are unit
boxes centred on their position and scaled, each with a box collider on its layer (ground
20, buildings, walls and rocks 10, cover 19) and marked for the navigation mesh. Before
writing, the layouts are checked
against that table: each start point must stand on its mode's ground or on top of a
landmark, never inside one.

Each environment has its enemies (tagged "Enemy", on layer 13 with a body capsule, the kit's
damage component and a dead body waiting inside them). Only one environment is on at a time and the controller
counts only active enemies, so every environment has the same number of them and the
controller's `total` is that number, right for every mode. The HUD, the result and pause
panels and the ad overlay are the same in every level; every button is named after the
controller operation it calls, every panel and HUD group after the controller field that
holds it.

    python3 tools/gen_levels.py            writes the scenes
    python3 tools/gen_levels.py --check    fails if a written scene is out of date
"""

import argparse
import json
import math
import re
import sys

from scene_json import H, ROOT, SCENES, W, binding, click_object, write_scenes

LAYOUTS = ROOT / "content" / "levels" / "levels.json"
ASSETS = ROOT / "content" / "assets.json"
LEVEL_TABLE = ROOT / "src" / "play" / "level_table.cpp"

# The controller's sky material fields; each names the asset of the same name.
SKY_FIELDS = ["skybox17", "skybox15", "skybox8", "skybox12", "skybox2", "skybox4", "skybox10",
              "sky12", "sky7", "sky14", "sky10", "sky8"]
ENV_FIELDS = {"Green": "GreenScene", "Snow": "snowScene", "Desert": "DesertScene"}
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
SCREEN = (W, H)
# Every enemy stands at least this far (on the ground plane) from each start point of its
# mode, so no level begins next to one.
START_GAP = 10.0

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
    enemy_count(layouts)
    for name in sorted(level_materials(layouts)):
        if name not in materials:
            raise LayoutError(f"level material \"{name}\" is missing from {ASSETS.name}")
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
        enemies = [e["name"] for e in env["enemies"]]
        if not enemies or len(set(enemies)) != len(enemies) or set(enemies) & set(names + ["Ground"]) \
                or any("/" in n for n in enemies):
            raise LayoutError(f"{env['root']}: enemy names must be unique, apart from the landmarks', without '/'")
        for enemy in env["enemies"]:
            x, y, z = enemy["position"]
            check_spot(env, f"{env['root']}/{enemy['name']}", x, y, z)
            for level, (sx, _, sz, _, _) in enumerate(tables[env["mode"]], start=1):
                if math.hypot(x - sx, z - sz) < START_GAP:
                    raise LayoutError(f"{env['root']}/{enemy['name']} is within {START_GAP} of the start of "
                                      f"{env['mode']} level {level}")
        # The player's authored spot shows whichever environment is on.
        px, py, pz = layouts["player"]["position"]
        check_spot(env, "the player's scene position", px, py, pz)


def enemy_count(layouts):
    """The enemies of one environment; the same in all, or the controller's total would be
    wrong for some mode."""
    counts = {len(env["enemies"]) for env in layouts["environments"]}
    if len(counts) != 1:
        raise LayoutError("every environment needs the same number of enemies")
    return counts.pop()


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


def controller(layouts):
    # Each environment field names the root of the same name.
    fields = {root: root for root in ENV_FIELDS.values()}
    fields["playerTag"] = PLAYER
    fields.update({sky: sky for sky in SKY_FIELDS})
    fields.update({
        "healthbar": HEALTH_BAR,
        "remaining_enemy": ENEMY_LABEL,
        "total": enemy_count(layouts),
    })
    fields.update({panel: f"{CANVAS}/{panel}" for panel in PANELS})
    fields.update({group: f"{CANVAS}/{group}" for group in GROUPS})
    fields.update({"rs": RADAR, "LevelScore": LEVEL_SCORE, "click": "click"})
    return {"name": CONTROLLER, **transform(layouts["controller"]),
            "components": [{"type": "Gamecontroller", "fields": fields}]}


# Layers of the level geometry, as the physics world and the enemies' sight mask know them.
LAYER_SIGHT_BLOCKING = 10  # buildings, walls, rocks
LAYER_ENEMY = 13
LAYER_COVER = 19           # crates and the like
LAYER_GROUND = 20
# The enemies' body capsule, standing on the ground at the object's pivot.
ENEMY_CAPSULE = {"radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}


# What the level geometry is drawn in (materials of assets.json): the ground per mode, each
# landmark by its name, the enemies' uniform per mode.
GROUND_MATERIALS = {"Green": "grass", "Snow": "snow", "Desert": "sand"}
LANDMARK_MATERIALS = {
    "Hill": "grass", "Tower": "metal", "Hut": "wood", "Rock": "rock", "Oak": "foliage",
    "Crate": "woodCrate", "Wall": "concrete",
    "Ice Ridge": "snow", "Radio Tower": "metal", "Cabin": "wood", "Ice Rock": "iceRock", "Pine": "foliage",
    "Supply Crate": "woodCrate",
    "Dune": "sand", "Water Tower": "metal", "Tent": "canvas", "Well": "rock", "Sandstone": "sandstone",
}
UNIFORM_MATERIALS = {"Green": "uniformGreen", "Snow": "uniformSnow", "Desert": "uniformDesert"}
SKIN_MATERIAL = "skin"


def level_materials(layouts):
    """Every material the geometry names, for the check against assets.json."""
    names = set(GROUND_MATERIALS.values()) | set(UNIFORM_MATERIALS.values()) | {SKIN_MATERIAL}
    for env in layouts["environments"]:
        for lm in env["landmarks"]:
            if lm["name"] not in LANDMARK_MATERIALS:
                raise LayoutError(f"{env['root']}/{lm['name']}: no material in LANDMARK_MATERIALS")
            names.add(LANDMARK_MATERIALS[lm["name"]])
    return names


def mesh_renderer(mesh, material, static=False):
    fields = {"mesh": mesh, "material": material}
    if static:
        fields["static"] = True
    return {"type": "MeshRenderer", "fields": fields}


def figure(mode):
    """A standing soldier of simple shapes, feet at the pivot, as tall as the body capsule."""
    return [
        {"name": "Body", "position": [0, 0.75, 0], "scale": [0.8, 0.75, 0.8],
         "components": [mesh_renderer("capsule", UNIFORM_MATERIALS[mode])]},
        {"name": "Head", "position": [0, 1.62, 0.02], "scale": [0.34, 0.34, 0.34],
         "components": [mesh_renderer("sphere", SKIN_MATERIAL)]},
    ]


def enemy(env, layout, hit_points):
    # The dead body waits switched off inside the enemy; the damage component moves it out.
    # It lies along the ground where it fell.
    body = {"name": "Dead Body", "active": False, "position": [0, 0, 0], "children": [
        {"name": "Corpse", "position": [0, 0.2, 0], "rotation": [90, 0, 0], "scale": [0.8, 0.8, 0.4],
         "components": [mesh_renderer("capsule", UNIFORM_MATERIALS[env["mode"]])]}]}
    return {"name": layout["name"], "tag": ENEMY_TAG, "layer": LAYER_ENEMY, **transform(layout),
            "components": [{"type": "CapsuleCollider", "fields": ENEMY_CAPSULE},
                           {"type": "DamageReceiver", "fields": {
                               "hitPoints": hit_points,
                               "deadReplacement": f"{env['root']}/{layout['name']}/Dead Body"}}],
            "children": figure(env["mode"]) + [body]}


def solid(layer, material):
    """A unit box collider (the object's scale sizes it) that the navigation mesh is built from,
    drawn as the same box from the static batch."""
    return {"layer": layer, "components": [{"type": "BoxCollider"}, {"type": "NavigationStatic"},
                                           mesh_renderer("box", material, static=True)]}


def environment(env, layouts):
    children = [{"name": "Ground", **transform(env["ground"]), **solid(LAYER_GROUND, GROUND_MATERIALS[env["mode"]])}]
    children += [{"name": lm["name"], **transform(lm),
                  **solid(LAYER_COVER if lm.get("cover") else LAYER_SIGHT_BLOCKING, LANDMARK_MATERIALS[lm["name"]])}
                 for lm in env["landmarks"]]
    children += [enemy(env, e, layouts["enemy"]["hitPoints"]) for e in env["enemies"]]
    return {"name": env["root"], "active": env["active"], "position": [0, 0, 0], "children": children}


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
        "hitPoints": layout["hitPoints"], "maxHitPoints": layout["hitPoints"], "healthImage": HEALTH_BAR}}
    walker = {"type": "PlayerWalker", "fields": {"mainObj": RIG, "leanObj": LEAN, "cameraRig": CAMERA_RIG,
                                                 "footstep": "footstep"}}
    body = {"name": "Player", "tag": "Player", "layer": LAYER_PLAYER, **transform(layout), "components": [
        {"type": "CharacterController", "fields": PLAYER_CAPSULE},
        walker,
        {"type": "Ironsights"},
        {"type": "HeadBob"},
        health,
        {"type": "PlayerControls"},
        {"type": "AudioSource"},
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
               "bulletsLeft": 0, "ammo": 0, "damage": 50, "kickClip": "kick_melee"}),
    ("Pistol", {"haveWeapon": True, "fireRate": 0.2, "bulletsPerClip": 12, "bulletsLeft": 12, "ammo": 60,
                "reloadTime": 1.4, "damage": 25, "range": 100, "falloffStart": 20, "spread": 1, "moveSpread": 3,
                "recoil": [1.5, 0.4, 0.5], "kickClip": "kick_pistol", "fireSound": "gunshot"}),
    ("Shotgun", {"fireRate": 0.8, "bulletsPerClip": 6, "bulletsLeft": 6, "ammo": 30, "reloadTime": 2.5,
                 "projectileCount": 8, "damage": 12, "range": 40, "falloffStart": 8, "minDamageFraction": 0.1,
                 "spread": 4, "moveSpread": 6, "recoil": [4, 1, 1.5], "kickClip": "kick_shotgun", "fireSound": "gunshot"}),
    ("SubMachineGun", {"automatic": True, "fireRate": 0.08, "bulletsPerClip": 30, "bulletsLeft": 30, "ammo": 120,
                       "reloadTime": 1.8, "damage": 14, "range": 80, "falloffStart": 15, "spread": 1.5,
                       "moveSpread": 4, "recoil": [0.8, 0.4, 0.4], "kickClip": "kick_smg", "fireSound": "gunshot"}),
    ("AssaultRifle", {"automatic": True, "fireRate": 0.1, "bulletsPerClip": 30, "bulletsLeft": 30, "ammo": 120,
                      "reloadTime": 2.2, "damage": 22, "range": 150, "falloffStart": 30, "spread": 1.2,
                      "moveSpread": 4, "recoil": [1.2, 0.5, 0.5], "kickClip": "kick_rifle", "fireSound": "gunshot"}),
    ("Carbine", {"automatic": True, "fireRate": 0.09, "bulletsPerClip": 30, "bulletsLeft": 30, "ammo": 120,
                 "reloadTime": 2.0, "damage": 20, "range": 150, "falloffStart": 30, "spread": 0.9,
                 "moveSpread": 3.5, "recoil": [1, 0.4, 0.4], "kickClip": "kick_carbine", "fireSound": "gunshot"}),
    ("Grenade", {"kind": "grenade", "haveWeapon": True, "fireRate": 1, "bulletsPerClip": 1, "bulletsLeft": 1,
                 "ammo": 2, "reloadTime": 0.6, "damage": 150, "blastRadius": 7, "fuseTime": 3, "throwSpeed": 14,
                 "recoil": [1, 0, 0], "kickClip": "kick_grenade"}),
]
# The ownership keys of both shops: the gun shop's by name, the carousel's "gun" + index.
UNLOCK_KEYS = [("Shotgun", "ShootGun"), ("SubMachineGun", "mp5"), ("AssaultRifle", "ak47"), ("Carbine", "m4"),
               ("Shotgun", "gun1"), ("SubMachineGun", "gun2"), ("AssaultRifle", "gun3"), ("Carbine", "gun4")]
KICK_CLIPS = sorted({fields["kickClip"] for _, fields in WEAPONS_KIT if "kickClip" in fields})


def weapons():
    unlocker = {"type": "Weapon_Unlocker", "fields": {
        "All_Guns": [f"{WEAPONS}/{name}" for name, _ in UNLOCK_KEYS], "gunname": [key for _, key in UNLOCK_KEYS]}}
    return {"name": "Weapons", "position": [0, 0, 0], "components": [
        {"type": "PlayerWeapons", "fields": {"playerObj": PLAYER}}, unlocker, {"type": "AudioSource"}],
        "children": [{"name": name, "position": [0, 0, 0], "components": [{"type": "Weapon", "fields": fields}]}
                     for name, fields in WEAPONS_KIT]}


def kick_animation():
    """The camera's kick clips (content/animations/camera_kick.json), played by the weapons."""
    return {"type": "Animation", "fields": {"clips": KICK_CLIPS, "playAutomatically": False}}


def ui(name, position, size, color=None, text=None, op=None, active=True, children=None, extra=None):
    """A UI object: screen pixels relative to its parent, centred on its position. Only
    buttons take taps; images and labels around them let taps through."""
    components = [{"type": "RectTransform", "fields": {"size": list(size)}}]
    if color is not None:
        components.append({"type": "Image", "fields": {"color": list(color), "raycastTarget": op is not None}})
    if text is not None:
        components.append({"type": "Text", "fields": {"text": text, "raycastTarget": False}})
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
PANEL_COLOR = [0.05, 0.08, 0.1, 0.9]
LABELS = {"next": "Next", "home": "Home", "restart": "Restart", "resume": "Resume", "pausebtn": "II"}


def button(op, x, y):
    return ui(op, (x, y), BUTTON, BUTTON_COLOR, LABELS[op], op=op)


def panel(name, title, ops, extra_children=()):
    # Buttons in a row along the bottom of the panel, centred.
    xs = [(i - (len(ops) - 1) / 2) * 200 for i in range(len(ops))]
    children = [ui("Title", (0, 150), (560, 60), text=title), *extra_children]
    children += [button(op, x, -130) for op, x in zip(ops, xs)]
    return ui(name, (SCREEN[0] / 2, SCREEN[1] / 2), (640, 420), PANEL_COLOR, active=False, children=children)


def canvas(layouts):
    # No buttons for the controller's Settings and Ok: Settings shows nothing of its own and
    # hides the HUD, and a scene binding cannot switch an object on, so an Ok button could
    # only stay on screen all the time. Both operations stay registered for the scenes.
    w, h = SCREEN
    radar = {"type": "Radar", "fields": {"center": PLAYER, "range": layouts["radarRange"]}}
    total = enemy_count(layouts)
    children = [
        group("G11", [ui("pausebtn", (w - 60, h - 60), (80, 80), [1, 1, 1, 0.8], LABELS["pausebtn"], op="pausebtn")]),
        group("G22", [ui("healthbar", (170, h - 40), (260, 24), [0.85, 0.15, 0.15, 1])]),
        group("G33", [ui("remaining_enemy", (w / 2, h - 40), (220, 40), text=f"{total}  / {total}")]),
        group("G44", [touch_hud(f"{CANVAS}/G44/HUD")]),
        group("G55", [ui("Crosshair", (w / 2, h / 2), (24, 24), [1, 1, 1, 0.7])]),
        ui("rs", (w - 100, h - 200), (160, 160), [0, 0, 0, 0.35], extra=[radar]),
        panel("cleared", "Level Cleared", ["home", "restart", "next"],
              [ui("LevelScore", (0, 60), (300, 50), text="0")]),
        panel("failed", "Level Failed", ["home", "restart"]),
        panel("paused", "Paused", ["home", "restart", "resume"]),
        # Over everything, yet it lets taps through: the pause panel's buttons stay usable
        # while the advertisement is prepared.
        ui("adLoading", (w / 2, h / 2), (w, h), [0, 0, 0, 0.6], "Loading...", active=False),
    ]
    return {"name": CANVAS, "position": [0, 0, 0], "children": children}


# The on-screen touch controls. Zone order is the touch layer's: 0 stick, 1 look area,
# 2-8 the seven live controls Control0..Control6 (the layout editor's buttons 0..6, placed
# where the editor lays them out), 9-13 the smaller buttons, 14-15 the weapon slots that the
# weapon selector opens and closes.
CONTROL_ROLES = ["Fire", "Jump", "Crouch", "Reload", "Aim", "Sprint", "Weapon"]
CONTROL_KEYS = ["Return", "Space", "LeftControl", "R", None, "LeftShift", "Tab"]
CONTROL_PLACES = [(1140, 200), (1140, 380), (980, 120), (960, 300), (1000, 480), (300, 420), (640, 620)]
SMALL_BUTTONS = [("Prone", (1210, 560)), ("LeanLeft", (80, 620)), ("LeanRight", (200, 620)),
                 ("Grenade", (840, 120)), ("Melee", (840, 260))]
WEAPON_SLOTS = [(1, (540, 500)), (2, (740, 500))]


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
            {"type": "Image", "fields": {"color": [1, 1, 1, 0.35], "sprite": "stick"}},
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


def scene(layouts, level):
    order = {"Green": 0, "Snow": 1, "Desert": 2}
    envs = sorted(layouts["environments"], key=lambda e: order[e["mode"]])
    objects = [controller(layouts)] + [environment(e, layouts) for e in envs]
    objects += [player(layouts), canvas(layouts), click_object()]
    return {"name": f"lv-{level}", "sky": layouts["sky"], "objects": objects}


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

    scenes = {SCENES / f"lv-{level}.json": scene(layouts, level) for level in range(1, layouts["levels"] + 1)}
    return write_scenes(scenes, args.check, "tools/gen_levels.py")


if __name__ == "__main__":
    sys.exit(main())
