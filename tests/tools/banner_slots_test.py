"""The screen generators keep every element out of the banner slots its scene can show: each
refuses an element under a slot with a message naming the scene, the element and the slot,
exits 1 and writes nothing; the written scenes are up to date."""

import contextlib
import io
import json
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path
from unittest import mock

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import banner_slots as b  # noqa: E402
import gen_levels  # noqa: E402
import gen_screens  # noqa: E402
import gen_screens_shop  # noqa: E402

GENERATORS = [gen_screens, gen_screens_shop, gen_levels]


class BannerSlotsTest(unittest.TestCase):
    def test_written_scenes_are_up_to_date(self):
        for tool in ("gen_screens.py", "gen_screens_shop.py", "gen_levels.py"):
            with self.subTest(tool):
                r = subprocess.run([sys.executable, str(ROOT / "tools" / tool), "--check"],
                                   capture_output=True, text=True)
                self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def run_with_table(self, module, edit):
        """Runs a generator's main on an edited copy of the table, writing into an empty scene
        folder (the hand-kept layout editor scene copied in); its exit code, standard error
        and what the folder holds afterwards."""
        table = json.loads(b.TABLE.read_text())
        edit(table)
        with tempfile.TemporaryDirectory() as tmp:
            path, scenes = Path(tmp) / "banner_slots.json", Path(tmp) / "scenes"
            path.write_text(json.dumps(table))
            scenes.mkdir()
            shutil.copy(gen_screens.SCENES / "Controls.json", scenes)
            err = io.StringIO()
            with mock.patch.object(b, "TABLE", path), mock.patch.object(module, "SCENES", scenes), \
                    mock.patch.object(sys, "argv", [module.__name__ + ".py"]), contextlib.redirect_stderr(err):
                code = module.main()
            return code, err.getvalue(), sorted(p.name for p in scenes.iterdir())

    def test_an_element_under_a_slot_its_scene_shows_is_refused_and_nothing_is_written(self):
        def shows(scene, slot):
            def edit(table):
                entry = table["scenes"][scene]
                if isinstance(entry, str):
                    entry = table["shared"][entry]
                entry["shows"].append(slot)
            return edit

        cases = [
            (gen_screens, shows("Startmenu", "BottomRight"),
             "gen_screens: Startmenu: Canvas/Menu/buttons/RateSiblingGameTwo lies under the BottomRight banner slot"),
            (gen_screens, shows("Controls", "BottomRight"),
             "gen_screens: Controls: Canvas/Button0 lies under the BottomRight banner slot"),
            (gen_screens_shop, shows("GunSelection", "BottomLeft"),
             "gen_screens_shop: GunSelection: Canvas/frame1 lies under the BottomLeft banner slot"),
            (gen_screens_shop, shows("Levels", "BottomRight"),
             "gen_screens_shop: Levels: Canvas/modeChoice/Ad lies under the BottomRight banner slot"),
            # The stick is free of the bottom-left slot only because the panels that show it hide the HUD.
            (gen_levels, shows("lv-1", "BottomLeft"),
             "gen_levels: lv-1: Canvas/G44/HUD/WeaponsPanel/MoveStick lies under the BottomLeft banner slot"),
        ]
        for module, edit, message in cases:
            with self.subTest(message):
                code, err, left = self.run_with_table(module, edit)
                self.assertEqual(code, 1)
                self.assertIn(message, err)
                self.assertEqual(left, ["Controls.json"])

    def test_a_scene_without_an_entry_or_an_unknown_slot_is_refused_by_name(self):
        def drop(table):
            del table["scenes"]["GunPreview"]

        def unknown(table):
            table["shared"]["level"]["while"][0]["shows"].append("Middle")

        def no_shows(table):
            del table["scenes"]["Startmenu"]["shows"]

        cases = [
            (gen_screens_shop, drop, "GunPreview: no entry in banner_slots.json"),
            (gen_levels, unknown, "banner_slots.json: scene lv-1 shows the unknown slot 'Middle'"),
            (gen_screens, no_shows, "banner_slots.json: scene Startmenu needs \"shows\""),
        ]
        for module, edit, message in cases:
            with self.subTest(message):
                code, err, left = self.run_with_table(module, edit)
                self.assertEqual(code, 1)
                self.assertIn(message, err)
                self.assertEqual(left, ["Controls.json"])

    def test_scaled_children_and_full_screen_backdrops(self):
        # A child of a half-size button is drawn at half size around the button's centre; a
        # backdrop the size of the screen is no element.
        objects = [{"name": "Canvas", "children": [
            {"name": "Button", "position": [100, 100, 0], "scale": [0.5, 0.5, 1],
             "components": [{"type": "RectTransform", "fields": {"size": [200, 200]}}],
             "children": [{"name": "Caption", "position": [40, 0, 0],
                           "components": [{"type": "RectTransform", "fields": {"size": [200, 60]}}]}]},
            {"name": "Backdrop", "position": [640, 360, 0],
             "components": [{"type": "RectTransform", "fields": {"size": [1280, 720]}}]},
        ]}]
        self.assertEqual(b.elements(objects), [("Canvas/Button", (50, 50, 150, 150)),
                                               ("Canvas/Button/Caption", (70, 85, 170, 115))])


if __name__ == "__main__":
    unittest.main()
