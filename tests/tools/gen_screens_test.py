"""The menu screens' generators: the written scenes and backdrop are up to date, every text is
large enough and reads on the image under it, and a scene that breaks either is refused,
naming the scene and the element, before anything is written."""

import contextlib
import copy
import io
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import gen_screens as gs  # noqa: E402
import gen_screens_shop as gss  # noqa: E402
import scene_json as sj  # noqa: E402


def find(scene, path):
    """The object at a slash path from a root object."""
    names = path.split("/")
    objects = scene["objects"]
    for name in names:
        node = next(o for o in objects if o["name"] == name)
        objects = node.get("children", [])
    return node


def fields(node, kind):
    return next(c.get("fields", {}) for c in node["components"] if c["type"] == kind)


def scenes():
    return {"Boot": gs.boot_scene(), "Startmenu": gs.startmenu_scene(), "Levels": gss.levels_scene(),
            "GunSelection": gss.gun_selection_scene(), "GunCarousel": gss.gun_carousel_scene(),
            "GunPreview": gss.gun_preview_scene()}


class GenScreensTest(unittest.TestCase):
    def test_written_scenes_and_backdrop_are_up_to_date(self):
        for tool in ["gen_screens.py", "gen_screens_shop.py", "gen_backdrops.py"]:
            with self.subTest(tool):
                r = subprocess.run([sys.executable, str(ROOT / "tools" / tool), "--check"],
                                   capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_every_screen_reads_and_its_menus_lie_on_the_backdrop(self):
        backdrops = {
            "Boot": ["Canvas/Background", "Canvas/loadingPanel"],
            "Startmenu": ["Canvas/Background", "Canvas/loadingtoMenu"],
            "Levels": ["Canvas/Background", "Canvas/greenPanel", "Canvas/snowPanel", "Canvas/desertPanel",
                       "Canvas/loading"],
            "GunSelection": ["Canvas/Background"], "GunCarousel": ["Canvas/Background"],
            "GunPreview": ["Canvas/Background"],
        }
        for name, scene in scenes().items():
            with self.subTest(name):
                sj.check_text(scene, name)
                for path in backdrops[name]:
                    self.assertEqual(fields(find(scene, path), "Image").get("sprite"), sj.BACKDROP, path)
        editor = json.loads((sj.SCENES / "Controls.json").read_text())
        sj.check_text(editor, "Controls")
        self.assertEqual(fields(find(editor, "Canvas/Background"), "Image").get("sprite"), sj.BACKDROP)

    def test_a_locked_level_shows_its_number_under_a_padlock(self):
        overlay = find(gss.levels_scene(), "Canvas/snowPanel/s5")
        self.assertEqual(fields(find({"objects": overlay["children"]}, "Caption"), "Text")["text"], "5")
        self.assertEqual(fields(find({"objects": overlay["children"]}, "Padlock"), "Image")["sprite"], "lock")
        self.assertTrue(fields(overlay, "Image").get("raycastTarget", True), "it still takes the level's taps")

    def test_faint_or_small_text_is_refused_naming_scene_and_element(self):
        cases = [
            # (scene, text object, fields changed, message)
            ("Startmenu", "Canvas/Menu/buttons/play/Caption", {"color": [1, 1, 1, 1]},
             "Startmenu: Canvas/Menu/buttons/play/Caption has text contrast 2.69:1 on its image, below 4.5:1"),
            ("Levels", "Canvas/modeChoice/Title", {"fontSize": 30},
             "Levels: Canvas/modeChoice/Title has font size 30 px, below 32 px for a title"),
            ("GunSelection", "Canvas/coinsCaption", {"fontSize": 16},
             "GunSelection: Canvas/coinsCaption has font size 16 px, below 18 px for text"),
            ("Boot", "Canvas/permissionpannel/Message", {"fontSize": None},
             "Boot: Canvas/permissionpannel/Message has font size 14 px, below 18 px for text"),
        ]
        for name, path, change, message in cases:
            with self.subTest(path):
                scene = copy.deepcopy(scenes()[name])
                text = fields(find(scene, path), "Text")
                for key, value in change.items():
                    if value is None:
                        text.pop(key)
                    else:
                        text[key] = value
                with self.assertRaises(sj.UnreadableText) as e:
                    sj.check_text(scene, name)
                self.assertEqual(str(e.exception), message)
                # The tool writes nothing, not even the scenes that pass.
                with tempfile.TemporaryDirectory() as tmp:
                    good = Path(tmp) / "Boot.json" if name != "Boot" else Path(tmp) / "Levels.json"
                    bad = Path(tmp) / f"{name}.json"
                    err = io.StringIO()
                    with contextlib.redirect_stderr(err):
                        status = sj.write_scenes({good: gs.boot_scene() if name != "Boot" else gss.levels_scene(),
                                                  bad: scene}, False, "tools/gen_screens.py")
                    self.assertEqual(status, 1)
                    self.assertIn(message, err.getvalue())
                    self.assertEqual(list(Path(tmp).iterdir()), [])

    def test_eighteen_pixels_and_a_dark_ink_on_a_light_button_pass(self):
        scene = copy.deepcopy(gs.startmenu_scene())
        fields(find(scene, "Canvas/Menu/buttons/rate/Caption"), "Text")["fontSize"] = 18
        sj.check_text(scene, "Startmenu")
        self.assertEqual(sj.ink_on(sj.BUTTON), sj.DARK_INK)
        self.assertEqual(sj.ink_on(sj.PANEL), sj.LIGHT)


if __name__ == "__main__":
    unittest.main()
