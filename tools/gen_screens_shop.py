#!/usr/bin/env python3
"""Writes the level selection and gun shop scenes: content/scenes/Levels.json (and its copy
lvlselection.json), GunSelection.json, GunCarousel.json (the carousel shop) and GunPreview.json (the gun preview).

Run it by hand after changing a layout; the build only reads the scenes it wrote.

Conventions of these screens (1280 x 720 pixels, origin bottom-left, y up; a child's
position is relative to its parent):
  - a button object is named after the operation it calls (the carousel shop's buttons after
    the word they pass), and binds it on the object that carries the component;
  - a panel or any other object that a component field names is named after that field;
  - later siblings are drawn above earlier ones, so each lock overlay comes after the level
    buttons and covers its button;
  - every screen has a root object "Click" whose audio source plays the click.

    python3 tools/gen_screens_shop.py            writes the scenes
    python3 tools/gen_screens_shop.py --check    fails if a written scene is out of date
"""

import argparse
import json
import re
import sys

from banner_slots import BannerError, check_scene, load_table
from scene_json import (BACKDROP, BUTTON, CENTRE, MENU_TINT, DARK, DIM, LIGHT, PANEL, ROOT, SCENES, W, H, anchor_together,
                        binding, camera, click_object, comp, image, ink_on, label, obj, rect, text, write_scenes)

APP_CONFIG = ROOT / "content" / "config" / "app.json"
GUN_PRICES = ROOT / "src" / "shop" / "gun_prices.h"


def gun_prices():
    """The price of each gun, from the list the game's code reads, so every shop agrees."""
    found = re.search(r"kGunPrices\[\]\s*=\s*\{([^}]*)\}", GUN_PRICES.read_text())
    if not found:
        sys.exit(f"{GUN_PRICES}: no kGunPrices list")
    return [int(v) for v in found.group(1).split(",")]


PRICES = gun_prices()

# See-through, so a locked level still shows its mode's colour, dimmed.
LOCK = [0.05, 0.05, 0.06, 0.75]
GREEN = [0.30, 0.62, 0.30, 1]
SNOW = [0.55, 0.70, 0.85, 1]
DESERT = [0.80, 0.65, 0.35, 1]
GUN = [0.30, 0.32, 0.38, 1]
# The carousel's and preview's arrows fill their square buttons.
ARROW_FONT = 64
GOOD = [0.20, 0.65, 0.30, 1]
# An owned gun's button: dark enough for the white caption that its not-owned state wears.
OWNED = [0.12, 0.42, 0.20, 1]
BAD = [0.75, 0.20, 0.20, 1]


def box(name, pos, w, h, color, caption=None, size=28, raycast=False, active=True):
    """An image with an optional caption; it takes no taps unless asked."""
    kids = [label("Caption", [0, 0], w, h, caption, size, ink=ink_on(color))] if caption else []
    return obj(name, pos, [rect(w, h), image(color, raycast)], kids, active)


def backdrop(name, color=MENU_TINT, raycast=False, children=(), active=True, sprite=BACKDROP):
    """A full-screen image centred on the screen (for a root-level child of the canvas): the
    backdrop picture in that tint, unless told otherwise."""
    return obj(name, CENTRE, [rect(W, H), image(color, raycast, sprite)], children, active)


def button(name, bindings, pos, w, h, caption, color=BUTTON, active=True, extra=(), below=(), size=28,
           caption_box=None):
    """A button with a caption that does not take taps; `below` lies under the caption.
    caption_box: (position, height) of the caption in place of the whole button."""
    at, ch = caption_box or ([0, 0], h)
    return obj(name, pos,
               [rect(w, h), image(color), comp("Button", onClick=list(bindings))] + list(extra),
               list(below) + [label("Caption", at, w, ch, caption, size, ink=ink_on(color))], active)


def gun_picture(model, pos, w, h):
    """The weapon's picture, which the renderer draws from the model of the gun in hand
    (sprite "model:<shape>"): white, so it shows in its own colours, and taking no taps."""
    return obj("Picture", pos, [rect(w, h), image([1, 1, 1, 1], raycast=False, sprite=f"model:{model}")])


def gun_display(name, pos, w, h, color, caption, model, active=True):
    """A large gun tile: its name along the top, the weapon's picture in the space below."""
    return obj(name, pos, [rect(w, h), image(color, False)], [
        gun_picture(model, [0, -28], w - 60, h - 96),
        label("Caption", [0, h / 2 - 36], w, 56, caption, 40, ink=ink_on(color)),
    ], active)


# The top corners are the top banners' (content/config/banner_slots.json): the back button
# and the coin balance sit just below them.
BACK_PLACE = [100, 615]


def coin_balance(field):
    """The balance label named after its field, with its caption on the left: the count's own
    text stays a bare number."""
    return [
        box("coinsBox", [1090, 615], 360, 64, PANEL),
        label("coinsCaption", [990, 615], 140, 60, "Coins:", 32),
        obj(field, [1160, 615], [rect(200, 60), text("0", 36)]),
    ]


def dialog(name, message, buttons, active=False):
    """A dimmed full-screen dialogue that takes every tap outside its buttons."""
    return backdrop(name, DIM, raycast=True, active=active, sprite=None, children=[
        box("Frame", [0, 0], 620, 340, PANEL),
        label("Message", [0, 60], 560, 120, message, 34),
    ] + list(buttons))


# Level selection.

MODES = [
    # (mode button op, panel field, level op prefix, overlay letter, caption, colour, backdrop tint)
    ("greenLevelSelection", "greenPanel", "Green", "g", "Green", GREEN, [0.24, 0.34, 0.26, 1]),
    ("snowLevelSelection", "snowPanel", "Snow", "s", "Snow", SNOW, [0.30, 0.36, 0.44, 1]),
    ("desertLevelSelection", "desertPanel", "Desert", "d", "Desert", DESERT, [0.42, 0.35, 0.24, 1]),
]
LEVEL_W, LEVEL_H = 220, 160
LEVEL_FONT = 56
LOCKED_INK = [0.78, 0.79, 0.82, 1]


def level_offset(n):
    """Where level n (1 to 8) sits in its panel: two rows of four, relative to the centre."""
    col, row = (n - 1) % 4, (n - 1) // 4
    return [-390 + 260 * col, 90 - 200 * row]


def level_panel(panel, prefix, letter, caption, colour, tint):
    target = "LevelSelection"
    buttons = [button(f"{prefix}{n}", [binding(target, "LevelSelection", f"{prefix}{n}")],
                      level_offset(n), LEVEL_W, LEVEL_H, str(n), color=colour, size=LEVEL_FONT)
               for n in range(1, 9)]
    # After the buttons, so each overlay lies over its button and takes its taps. A locked
    # level keeps its number, greyed, under a padlock.
    overlays = [obj(f"{letter}{n}", level_offset(n), [rect(LEVEL_W, LEVEL_H), image(LOCK)], [
        label("Caption", [0, 0], LEVEL_W, LEVEL_H, str(n), LEVEL_FONT, ink=LOCKED_INK),
        obj("Padlock", [LEVEL_W / 2 - 30, LEVEL_H / 2 - 30], [rect(44, 44), image(LIGHT, False, "lock")]),
    ]) for n in range(2, 9)]
    return backdrop(panel, tint, raycast=True, active=False, children=[
        label("Title", [0, 280], 600, 70, f"{caption} Mode", 48),
    ] + buttons + overlays + [
        button("BackToMode", [binding(target, "LevelSelection", "BackToMode")], [-540, 255], 160, 70, "Modes"),
    ])


def levels_scene():
    links = json.loads(APP_CONFIG.read_text())["links"]
    target = "LevelSelection"
    fields = {panel: f"Canvas/{panel}" for _, panel, _, _, _, _, _ in MODES}
    fields["adLoading"] = "Canvas/adLoading"
    fields["loading"] = "Canvas/loading"
    for _, panel, _, letter, _, _, _ in MODES:
        for n in range(2, 9):
            fields[f"{letter}{n}"] = f"Canvas/{panel}/{letter}{n}"
    fields["click"] = "click"
    fields["ausioSource"] = "Click"

    mode_choice = obj("modeChoice", children=[
        label("Title", [W / 2, 600], 800, 80, "Select Mode", 56),
    ] + anchor_together([
        button(op, [binding(target, "LevelSelection", op)], [320 + 320 * k, 380], 280, 180, caption, color=colour,
               size=40)
        for k, (op, _, _, _, caption, colour, _) in enumerate(MODES)
    ]) + [
        button("back", [binding(target, "LevelSelection", "back")], BACK_PLACE, 160, 70, "Back"),
        button("Ad", [binding(target, "LevelSelection", "Ad", links["siblingGameOne"])], [1110, 80], 300, 90,
               "More Games"),
    ])
    canvas = obj("Canvas", children=[
        backdrop("Background"),
        mode_choice,
    ] + [level_panel(*mode[1:]) for mode in MODES] + [
        backdrop("adLoading", DIM, raycast=True, active=False, sprite=None, children=[
            label("Message", [0, 0], 600, 80, "Loading ad...", 40)]),
        backdrop("loading", raycast=True, active=False, children=[
            label("Message", [0, 0], 600, 80, "Loading...", 40)]),
    ])
    return {"sky": "menuSky", "objects": [
        camera(),
        click_object(),
        obj("LevelSelection", components=[comp("LevelSelection", **fields)]),
        canvas,
    ]}


# Gun shop.

GUN_STATS = [
    # (gun button op, display caption, information without the price)
    ("pistol", "Pistol", "Damage 20\nFire rate 3/s"),
    ("shotgun", "Shotgun", "Damage 70\nFire rate 1/s"),
    ("mpgun", "MP5", "Damage 25\nFire rate 10/s"),
    ("akgun", "AK-47", "Damage 35\nFire rate 8/s"),
    ("mgun", "M4", "Damage 40\nFire rate 9/s"),
]
# The model of each gun's picture: the shape the level's weapon of the same gun has in hand
# (the shop's gun n is the kit's weapon n + 1).
GUN_MODELS = ["pistol", "shotgun", "smg", "rifle", "carbine"]
assert len(GUN_MODELS) == len(GUN_STATS), "one model per gun"
assert len(PRICES) == len(GUN_STATS), "one price per gun"
SHOP_GUNS = [
    # (gun button op, display caption, price text, information)
    (op, caption, str(price) if price else None,
     f"{caption}\n{stats}\n" + (f"{price} coins" if price else "Free"))
    for (op, caption, stats), price in zip(GUN_STATS, PRICES)
]


def thumb_pos(n):
    """Where gun n's button sits, in a row along the bottom."""
    return [200 + 220 * (n - 1), 90]


def gun_selection_scene():
    target = "GunSelection"
    fields = {}
    for n in range(1, 6):
        fields[f"g{n}"] = f"Canvas/g{n}"
    for n in range(1, 6):
        fields[f"info{n}"] = f"Canvas/info{n}"
    for n in range(1, 6):
        fields[f"frame{n}"] = f"Canvas/frame{n}"
    for state in ("Hovar", "btn", "rate"):
        for n in range(2, 6):
            fields[f"g{n}{state}"] = f"Canvas/{SHOP_GUNS[n - 1][0]}/g{n}{state}"
    fields.update({
        "playbtn": "Canvas/playbtn",
        "unlockd": "Canvas/unlockd",
        "locked": "Canvas/locked",
        "buy": "Canvas/buy",
        "NoBalancePnel": "Canvas/NoBalancePnel",
        "Back2": "Canvas/Back2",
        "TotalCoins": "Canvas/TotalCoins",
        "click": "click",
    })

    # Below the two screen buttons under the title, clear of them.
    displays = [gun_display(f"g{n}", [460, 410], 600, 260, GUN, caption, GUN_MODELS[n - 1], active=n == 1)
                for n, (_, caption, _, _) in enumerate(SHOP_GUNS, start=1)]
    infos = [box(f"info{n}", [1040, 410], 380, 260, PANEL, info, 26, active=n == 1)
             for n, (_, _, _, info) in enumerate(SHOP_GUNS, start=1)]
    # Behind the buttons and larger, so the viewed gun's button shows a light rim.
    frames = [box(f"frame{n}", thumb_pos(n), 214, 124, LIGHT, active=n == 1) for n in range(1, 6)]
    thumbs = []
    for n, (op, caption, price, _) in enumerate(SHOP_GUNS, start=1):
        states = []
        if price:
            # The owned state last, so it lies over the not-owned state and the price tag: an
            # owned gun that has not been viewed yet still has both switched on.
            states = [
                box(f"g{n}btn", [0, 0], 200, 110, GUN),
                box(f"g{n}rate", [0, -40], 200, 30, BAD, price, 22),
                box(f"g{n}Hovar", [0, 0], 200, 110, OWNED, active=False),
            ]
        # The pistol is always owned: its button wears the owned colour, not the button colour
        # that read as a highlight.
        # The name along the top, the picture between it and the price tag.
        thumbs.append(button(op, [binding(target, "GunSelection", op)], thumb_pos(n), 200, 110,
                             caption, color=GUN if price else OWNED,
                             below=states + [gun_picture(GUN_MODELS[n - 1], [0, -2], 184, 42)],
                             size=24, caption_box=([0, 37], 34)))
    canvas = obj("Canvas", children=[
        backdrop("Background"),
        label("Title", [W / 2, 670], 400, 60, "Gun Shop", 44),
        button("back", [binding(target, "GunSelection", "back")], BACK_PLACE, 160, 70, "Back"),
        # The two other gun screens, which no operation of the game loads.
        button("carousel shop", [binding("Canvas/carousel shop", "SceneButton", "open")], [330, 590], 220, 60,
               "Armory", extra=[comp("SceneButton", scene="GunCarousel")]),
        button("gun preview", [binding("Canvas/gun preview", "SceneButton", "open")], [570, 590], 220, 60,
               "Preview", extra=[comp("SceneButton", scene="GunPreview")]),
    ] + coin_balance("TotalCoins") + anchor_together(displays + infos + [
        box("unlockd", [460, 250], 240, 50, GOOD, "UNLOCKED", 26),
        box("locked", [460, 250], 240, 50, BAD, "LOCKED", 26, active=False),
        button("playbtn", [binding(target, "GunSelection", "play")], [1040, 230], 260, 80, "Play"),
        button("buy", [binding(target, "GunSelection", "btn_buy")], [1040, 230], 260, 80, "Buy", active=False),
    ]) + anchor_together(frames + thumbs) + [
        dialog("NoBalancePnel", "Not enough coins.\nClear levels to earn more.", []),
        # Its own object above the panel, so the panel's dim layer does not take its taps.
        button("Back2", [binding(target, "GunSelection", "back2")], [W / 2, 270], 200, 70, "OK", active=False),
    ])
    return {"sky": "menuSky", "objects": [
        camera(),
        click_object(),
        obj("GunSelection", components=[comp("GunSelection", **fields)]),
        canvas,
    ]}


# Carousel shop (Gun_Selection).

CAROUSEL_GUNS = [
    # (caption, price, information): the gun shop's guns at the gun shop's prices
    (caption, price, stats.replace("\n", " - "))
    for (_, caption, stats), price in zip(GUN_STATS, PRICES)
]


def gun_carousel_scene():
    target = "Gun_Selection"

    def word(name, arg, pos, w, h, caption, active=True, size=28):
        return button(name, [binding(target, "Gun_Selection", "Button_Click", arg)], pos, w, h, caption, active=active,
                      size=size)

    fields = {
        "guns": [f"Canvas/guns/gun{k}" for k in range(len(CAROUSEL_GUNS))],
        "gun_prices": [price for _, price, _ in CAROUSEL_GUNS],
        "gunsSpecs": [f"Canvas/gunsSpecs/panel{k}" for k in range(len(CAROUSEL_GUNS))],
        "pricetext": "Canvas/pricetext",
        "total_cash": "Canvas/total_cash",
        "nextBtn": "Canvas/nextBtn",
        "buybtn": "Canvas/buybtn",
        "gunprice": "Canvas/gunprice",
        "noCashDialogue": "Canvas/noCashDialogue",
        "success": "Canvas/success",
    }
    canvas = obj("Canvas", children=[
        backdrop("Background"),
        label("Title", [W / 2, 670], 400, 60, "Armory", 44),
    ] + coin_balance("total_cash") + [
        obj("guns", children=[gun_display(f"gun{k}", [W / 2, 420], 620, 300, GUN, caption, GUN_MODELS[k])
                              for k, (caption, _, _) in enumerate(CAROUSEL_GUNS)]),
        obj("gunsSpecs", children=[label(f"panel{k}", [W / 2, 235], 620, 60, info, 28)
                                   for k, (_, _, info) in enumerate(CAROUSEL_GUNS)]),
        word("left", "left", [140, 420], 140, 140, "<", size=ARROW_FONT),
        word("right", "right", [1140, 420], 140, 140, ">", size=ARROW_FONT),
        word("back", "back", BACK_PLACE, 160, 70, "Back"),
        box("gunprice", [520, 140], 160, 60, PANEL, "Price", 28),
        obj("pricetext", [700, 140], [rect(180, 60), text("0", 34)]),
        button("buybtn", [binding(target, "Gun_Selection", "UnLock_Gun")], [1040, 140], 240, 80, "Buy"),
        word("nextBtn", "next", [1040, 140], 240, 80, "Next"),
        # Closing also brings the gun display back, which the dialogue hid.
        dialog("noCashDialogue", "Not enough coins.", [
            button("noCashHide", [binding(target, "Gun_Selection", "noCashHide"),
                                  binding(target, "Gun_Selection", "Button_Click", "ok")],
                   [0, -90], 200, 70, "Close"),
        ]),
        dialog("success", "Gun unlocked!", [word("ok", "ok", [0, -90], 200, 70, "OK")]),
    ])
    return {"sky": "menuSky", "objects": [
        camera(),
        click_object(),
        obj("Gun_Selection", components=[comp("Gun_Selection", **fields)]),
        canvas,
    ]}


# Gun preview (Gunselection).

def gun_preview_scene():
    target = "Gunselection"

    def op_button(op, pos, w, h, caption, name=None, active=True, size=28):
        return button(name or op, [binding(target, "Gunselection", op)], pos, w, h, caption, active=active, size=size)

    fields = {f"Gun{n}": f"Canvas/Gun{n}" for n in range(1, 5)}
    fields.update({"btn_n": "Canvas/btn_n", "btn_p": "Canvas/btn_p", "Buypannel": "Canvas/Buypannel",
                   "btn_buy": "Canvas/Buy", "ownedNote": "Canvas/ownedNote"})
    canvas = obj("Canvas", children=[
        backdrop("Background"),
        label("Title", [W / 2, 670], 400, 60, "Gun Preview", 44),
    ] + [gun_display(f"Gun{n}", [W / 2, 400], 620, 300, GUN, caption, GUN_MODELS[n - 1], active=n == 1)
         for n, (_, caption, _) in enumerate(GUN_STATS[:4], start=1)] + [
        op_button("Previous", [140, 400], 140, 140, "<", name="btn_p", active=False, size=ARROW_FONT),
        op_button("Next", [1140, 400], 140, 140, ">", name="btn_n", size=ARROW_FONT),
        op_button("Buy", [W / 2, 150], 240, 80, "Buy"),
        box("ownedNote", [W / 2, 150], 360, 70, GOOD, "You own this gun.", 30, active=False),
        op_button("btnbackmain", BACK_PLACE, 160, 70, "Menu"),
        op_button("btnlvlselection", [1150, 590], 200, 70, "Levels"),
        dialog("Buypannel", "Buy this gun in the gun shop.", [
            op_button("buyback", [0, -90], 200, 70, "Back"),
        ]),
    ])
    return {"sky": "menuSky", "objects": [
        camera(),
        click_object(),
        obj("Gunselection", components=[comp("Gunselection", **fields)]),
        canvas,
    ]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail if a written scene is out of date")
    args = parser.parse_args()
    scenes = {
        SCENES / "Levels.json": levels_scene(),
        # The name the gun preview's level button loads: the same level selection.
        SCENES / "lvlselection.json": levels_scene(),
        SCENES / "GunSelection.json": gun_selection_scene(),
        SCENES / "GunCarousel.json": gun_carousel_scene(),
        SCENES / "GunPreview.json": gun_preview_scene(),
    }
    try:
        table = load_table()
        for path, scene in scenes.items():
            check_scene(path.stem, scene, table)
    except BannerError as e:
        print(f"gen_screens_shop: {e}", file=sys.stderr)
        return 1
    return write_scenes(scenes, args.check, "tools/gen_screens_shop.py")


if __name__ == "__main__":
    sys.exit(main())
