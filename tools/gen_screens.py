#!/usr/bin/env python3
"""Writes the screen scenes content/scenes/Boot.json (the boot screen, build index 0),
content/scenes/Startmenu.json (the main menu, build index 1), and the options and keys pages
that the settings open (Options.json, Keys.json).

Run it by hand after changing a layout; the build only reads the scenes it wrote.

Conventions of these screens (1280 x 720 pixels, origin bottom-left, y up; a child's
position is relative to its parent):
  - a button object is named after the operation it calls, and binds it on the object
    that carries the component;
  - a panel or any other object that a component field names is named after that field;
  - every screen has a root object "Click" whose audio source plays the click.

    python3 tools/gen_screens.py            writes the scenes
    python3 tools/gen_screens.py --check    fails if a written scene is out of date
"""

import argparse
import json
import sys

from banner_slots import BannerError, check_scene, load_table
from scene_json import (BACKDROP, BUTTON, CENTRE, MENU_TINT, DARK, DIM, LIGHT, PANEL, SCENES, W, H, anchor_together, binding,
                        camera, click_object, comp, image, ink_on, label, obj, rect, write_scenes)


# Placeholder ad identifiers; the real ones come with the ad accounts.
AD_IDS = {
    "AdmobAppID": "admob-app-id-placeholder",
    "TopBannerLeftID": "admob-banner-top-left-placeholder",
    "TopBannerRightID": "admob-banner-top-right-placeholder",
    "BottomBannerLeftID": "admob-banner-bottom-left-placeholder",
    "BottomBannerRightID": "admob-banner-bottom-right-placeholder",
    "AdmobIntersID": "admob-interstitial-placeholder",
    "AdmobRewardedID": "admob-rewarded-placeholder",
    "PlexaID": "plexa-game-id-placeholder",
}


def backdrop(name, color=MENU_TINT, raycast=False, components=(), children=(), active=True, sprite=BACKDROP):
    """A full-screen image centred on the screen (for a root-level child of the canvas): the
    backdrop picture in that tint, unless told otherwise."""
    return obj(name, CENTRE, [rect(W, H), image(color, raycast, sprite)] + list(components), children, active)


def button(op, target, component, pos, w, h, caption, extra=(), children=(), size=28):
    """A button object named after its operation, with a caption that does not take taps."""
    return obj(op, pos,
               [rect(w, h), image(BUTTON), comp("Button", onClick=[binding(target, component, op)])] + list(extra),
               [label("Caption", [0, 0], w, h, caption, size, ink=ink_on(BUTTON))] + list(children))


def scene_button(name, pos, w, h, caption, scene, path, size=28):
    """A button that clicks and opens a scene of the build by name."""
    return obj(name, pos, [
        rect(w, h), image(BUTTON),
        comp("Button", onClick=[
            {"target": "Click", "component": "AudioSource", "op": "Play"},
            {"target": path, "component": "SceneButton", "op": "open"}]),
        comp("SceneButton", scene=scene)],
        [label("Caption", [0, 0], w, h, caption, size, ink=ink_on(BUTTON))])


# The options of the options page, in two columns: key, label, and whether a slider (or a
# button) sets it. The keys, ranges and defaults themselves live in the game's options table.
OPTION_COLUMNS = [
    [("masterVolume", "Master volume", True), ("musicVolume", "Music volume", True),
     ("effectsVolume", "Effects volume", True), ("fieldOfView", "Field of view", True),
     ("graphicsQuality", "Graphics", False), ("showFps", "Show FPS", False)],
    [("touchLookSpeed", "Touch look speed", True), ("mouseLookSpeed", "Mouse look speed", True),
     ("gamepadLookSpeed", "Gamepad look speed", True), ("invertLook", "Invert look", False),
     ("vibration", "Vibration", False)],
]


def option_row(key, caption, is_slider, pos):
    path = "Canvas/" + key
    if is_slider:
        control = [
            obj("Slider", [90, 0], [rect(200, 28), image([0.3, 0.32, 0.38, 1]), comp("Slider")]),
            label("Value", [240, 0], 80, 48, "", 22),
        ]
        fields = dict(slider=path + "/Slider", value=path + "/Value")
    else:
        control = [obj("Switch", [140, 0], [
            rect(260, 44), image(BUTTON),
            comp("Button", onClick=[
                {"target": "Click", "component": "AudioSource", "op": "Play"},
                binding(path, "OptionRow", "press")])],
            [label("Caption", [0, 0], 260, 44, "", 22, ink=ink_on(BUTTON))])]
        fields = dict(value=path + "/Switch/Caption")
    return obj(key, pos, [rect(560, 48), comp("OptionRow", option="options." + key, **fields)],
               [label("Label", [-150, 0], 250, 48, caption, 22)] + control)


def page_scene(title, rows, buttons, components=()):
    """A settings page: backdrop, frame, title, its rows and the buttons under them, the
    whole block kept together in the middle of any screen."""
    frame = obj("Frame", [W / 2, 450], [rect(1200, 390), image(PANEL)])
    head = label("Title", [W / 2, 660], 400, 50, title, 40)
    block = anchor_together([frame, head] + rows + buttons)
    return {"sky": "menuSky", "objects": [
        camera(),
        click_object(),
        obj("Canvas", components=list(components), children=[backdrop("Background")] + block),
    ]}


def options_scene():
    rows = []
    for column, x in zip(OPTION_COLUMNS, (W / 2 - 290, W / 2 + 290)):
        rows += [option_row(key, caption, slider, [x, 590 - 60 * i]) for i, (key, caption, slider) in enumerate(column)]
    buttons = [
        scene_button("keys", [W / 2 - 220, 190], 200, 64, "Keys", "Keys", "Canvas/keys"),
        obj("resetAll", [W / 2, 190], [
            rect(200, 64), image(BUTTON),
            comp("Button", onClick=[{"target": "Click", "component": "AudioSource", "op": "Play"},
                                    binding("Canvas", "OptionsPage", "resetAll")])],
            [label("Caption", [0, 0], 200, 64, "Reset", ink=ink_on(BUTTON))]),
        scene_button("Back", [W / 2 + 220, 190], 200, 64, "Back", "Startmenu", "Canvas/Back"),
    ]
    return page_scene("Options", rows, buttons, [comp("OptionsPage")])


# The actions of the keys page, by their control names, in three columns of eight.
KEY_ACTIONS = ["Fire", "Aim", "Reload", "Grenade", "Melee", "Jump", "Crouch", "Prone",
               "MoveForward", "MoveBack", "MoveLeft", "MoveRight", "Sprint", "LeanLeft", "LeanRight", "NextWeapon",
               "PrevWeapon", "Weapon1", "Weapon2", "Weapon3", "Weapon4", "Weapon5", "Weapon6", "Weapon7"]


def key_row(action, pos):
    path = "Canvas/" + action
    return obj(action, pos, [
        rect(360, 40), image(BUTTON),
        comp("Button", onClick=[{"target": "Click", "component": "AudioSource", "op": "Play"},
                                binding(path, "KeyRow", "capture")]),
        comp("KeyRow", action=action, caption=path + "/Caption", plate=path)],
        [label("Caption", [0, 0], 360, 40, action, 20, ink=ink_on(BUTTON))])


def keys_scene():
    rows = [key_row(a, [W / 2 + 390 * (i // 8 - 1), 600 - 46 * (i % 8)]) for i, a in enumerate(KEY_ACTIONS)]
    buttons = [
        label("status", [W / 2, 236], 640, 40, "Tap an action, then press its new key", 22),
        obj("resetKeys", [W / 2 - 120, 170], [
            rect(200, 64), image(BUTTON),
            comp("Button", onClick=[{"target": "Click", "component": "AudioSource", "op": "Play"},
                                    binding("Canvas", "KeysPage", "resetKeys")])],
            [label("Caption", [0, 0], 200, 64, "Reset", ink=ink_on(BUTTON))]),
        scene_button("Back", [W / 2 + 120, 170], 200, 64, "Back", "Options", "Canvas/Back"),
    ]
    return page_scene("Keys", rows, buttons, [comp("KeysPage", status="Canvas/status")])


def boot_scene():
    loading = [
        label("Loading", [0, 60], 600, 60, "Loading...", 40),
        obj("val", [0, -40], [rect(800, 28), image([0.3, 0.32, 0.38, 1]),
                              comp("Slider", value=0.0, interactable=False)]),
        label("percent", [0, -100], 200, 40, "0%", 30),
        # Under the loading panel, so no ad network starts before the consent.
        obj("InitializeAdsManager", components=[comp("InitializeAdsManager", **AD_IDS)]),
    ]
    canvas = obj("Canvas", components=[comp(
        "loadingscript",
        permissionpannel="Canvas/permissionpannel",
        loadingPanel="Canvas/loadingPanel",
        val="Canvas/loadingPanel/val",
        percent="Canvas/loadingPanel/percent")], children=[
        backdrop("Background"),
        label("Title", [W / 2, 600], 800, 90, "COMMANDO", 64),
        obj("permissionpannel", CENTRE, [rect(760, 360), image(PANEL)], [
            label("Message", [0, 70], 680, 160,
                  "We care about your privacy. Please read our privacy policy and accept it to play.", 28),
            button("acceptpermission", "Canvas", "loadingscript", [-170, -100], 280, 80, "Accept"),
            button("viewpermissions", "Canvas", "loadingscript", [170, -100], 280, 80, "Privacy Policy"),
        ]),
        # The bar fills over the boot screen's 8 seconds, from the moment the panel shows.
        backdrop("loadingPanel", raycast=True, active=False,
                 components=[comp("LoadingBar", bar="Canvas/loadingPanel/val", duration=8.0)],
                 children=loading),
    ])
    return {"sky": "menuSky", "objects": [
        camera(),
        click_object(),
        # Nothing in this build calls it; a scene event may, by name.
        obj("LoadingHandler", components=[comp("LoadingHandler")]),
        canvas,
    ]}


def startmenu_scene():
    menu_buttons = [
        button("play", "Canvas", "Menu", [W / 2, 420], 320, 100, "Play",
               extra=[comp("Popup", waitTime=0.2)], size=40),
        button("rate", "Canvas", "Menu", [W / 2, 300], 280, 70, "Rate Us"),
        button("more", "Canvas", "Menu", [W / 2, 215], 280, 70, "More Games"),
        button("PP", "Canvas", "Menu", [W / 2, 130], 280, 70, "Privacy Policy"),
        button("exited", "Canvas", "Menu", [1190, 615], 140, 60, "Exit"),
        button("setting", "TogleMusic", "TogleMusic", [1190, 530], 140, 60, "Settings"),
        button("Maps", "Toglescens", "Toglescens", [190, 420], 240, 70, "Maps"),
        button("weapons", "Toglescens", "Toglescens", [190, 330], 240, 70, "Weapons"),
        button("RateSiblingGameOne", "Rate", "Rate", [1090, 330], 280, 70, "Our Game One"),
        button("RateSiblingGameTwo", "Rate", "Rate", [1090, 245], 280, 70, "Our Game Two"),
    ]
    # The column, the corner pair and the two side pairs each move as one on other shapes.
    for block in (menu_buttons[0:4], menu_buttons[4:6], menu_buttons[6:8], menu_buttons[8:10]):
        anchor_together(block)
    menu = obj("Menu", children=[
        label("Title", [W / 2, 610], 800, 90, "COMMANDO", 64),
        obj("buttons", children=menu_buttons),
    ])
    setting_panel = obj("settingPanel", CENTRE, active=False, children=[
        obj("BG", [0, 0], [rect(W, H), image(DIM)]),
        obj("Frame", [0, 0], [rect(600, 400), image(PANEL)]),
        label("Title", [0, 140], 500, 60, "Settings", 40),
        button("ToggleMusic", "TogleMusic", "TogleMusic", [0, 40], 240, 90, "Sound", children=[
            obj("sound", [-80, 0], [rect(60, 60), image(LIGHT, raycast=False, sprite="sound")]),
            # Drawn over the sound indicator when muted.
            obj("mute", [-80, 0], [rect(60, 60), image([0.9, 0.2, 0.2, 1], raycast=False, sprite="mute")],
                active=False),
        ]),
        # The touch-button layout editor; its own back button returns to the menu.
        obj("controls", [-130, -70], [
            rect(240, 90), image(BUTTON),
            comp("Button", onClick=[
                {"target": "Click", "component": "AudioSource", "op": "Play"},
                {"target": "Canvas/settingPanel/controls", "component": "SceneButton", "op": "open"}]),
            comp("SceneButton", scene="Controls")],
            [label("Caption", [0, 0], 240, 90, "Controls", ink=ink_on(BUTTON))]),
        scene_button("options", [130, -70], 240, 90, "Options", "Options", "Canvas/settingPanel/options"),
    ])
    back = obj("Back", [W / 2, 200], active=False, children=[
        button("Backtomenu", "TogleMusic", "TogleMusic", [0, 0], 220, 70, "Back"),
    ])
    # The settings' frame, its contents and its back button stay together.
    anchor_together([(o, CENTRE) for o in setting_panel["children"][1:]] + [(back["children"][0], [W / 2, 200])])
    exit_panel = obj("exitPanel", CENTRE, [rect(560, 320), image(PANEL)], active=False, children=[
        label("Question", [0, 60], 500, 80, "Do you really want to exit?", 32),
        button("yes", "Canvas", "Menu", [-120, -70], 180, 70, "Yes"),
        button("no", "Canvas", "Menu", [120, -70], 180, 70, "No"),
    ])
    loading_overlay = backdrop("loadingtoMenu", raycast=True, components=[comp(
        "loadingMenu",
        ClickText="Canvas/loadingtoMenu/ClickText",
        ClickButton="Canvas/loadingtoMenu/ClickButton",
        loadingtoMenu="Canvas/loadingtoMenu",
        Menu="Canvas/Menu")], children=[
        label("Loading", [0, 60], 600, 60, "Loading...", 40),
        label("ClickText", [0, -40], 600, 50, "Tap to continue", 30, active=False),
        obj("ClickButton", [0, -140], active=False, children=[
            button("clickbutton", "Canvas/loadingtoMenu", "loadingMenu", [0, 0], 260, 80, "Continue"),
        ]),
    ])
    return {"sky": "menuSky", "objects": [
        camera(),
        click_object(),
        obj("TogleMusic", components=[comp(
            "TogleMusic",
            sound="Canvas/settingPanel/ToggleMusic/sound",
            mute="Canvas/settingPanel/ToggleMusic/mute",
            settingPanel="Canvas/settingPanel",
            Back="Canvas/Back",
            Menu="Canvas/Menu",
            BG="Canvas/settingPanel/BG")]),
        obj("Toglescens", components=[comp("Toglescens")]),
        obj("Rate", components=[comp("Rate")]),
        # The "Play Audio" label at the top-left corner and the clip it belongs with.
        obj("AudioPlay", components=[
            comp("AudioSource", clip="gunshot"),
            comp("AudioPlay", sound="AudioPlay"),
            comp("Audioplay", sound="gunshot"),
        ]),
        # The menu component sits above the content that the settings hide, so the back key
        # still asks while they are open. Draw order: later siblings lie above earlier ones.
        obj("Canvas", components=[comp(
            "Menu",
            buttons="Canvas/Menu/buttons",
            exitPanel="Canvas/exitPanel",
            loadingtoMenu="Canvas/loadingtoMenu",
            click="click")], children=[
            backdrop("Background"),
            menu,
            setting_panel,
            back,
            exit_panel,
            loading_overlay,
        ]),
    ]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail if a written scene is out of date")
    args = parser.parse_args()
    scenes = {SCENES / "Boot.json": boot_scene(), SCENES / "Startmenu.json": startmenu_scene(),
              SCENES / "Options.json": options_scene(), SCENES / "Keys.json": keys_scene()}
    # The layout editor's scene is kept by hand; it is checked here with the menu it opens from.
    controls = SCENES / "Controls.json"
    try:
        table = load_table()
        for path, scene in list(scenes.items()) + [(controls, json.loads(controls.read_text()))]:
            check_scene(path.stem, scene, table)
    except BannerError as e:
        print(f"gen_screens: {e}", file=sys.stderr)
        return 1
    return write_scenes(scenes, args.check, "tools/gen_screens.py")


if __name__ == "__main__":
    sys.exit(main())
