"""The sprite generator: the written sprites are up to date, and every touch button of the
level and layout-editor scenes has its icon."""

import json
import subprocess
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def sprites_of_touch_buttons(node, out):
    comps = {c["type"]: c.get("fields", {}) for c in node.get("components", [])}
    if "TouchZone" in comps and comps["TouchZone"].get("draw", True) and "Image" in comps:
        out.add(comps["Image"].get("sprite", ""))
    for child in node.get("children", []):
        sprites_of_touch_buttons(child, out)


class GenSpritesTest(unittest.TestCase):
    def test_written_sprites_are_up_to_date(self):
        r = subprocess.run([sys.executable, str(ROOT / "tools" / "gen_sprites.py"), "--check"],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_every_drawn_touch_button_and_editor_button_has_art(self):
        art = {p.stem for p in (ROOT / "content" / "sprites").glob("*.png")}
        level = json.loads((ROOT / "content" / "scenes" / "lv-1.json").read_text())
        names = set()
        for obj in level["objects"]:
            sprites_of_touch_buttons(obj, names)
        self.assertGreaterEqual(len(names), 13)
        names.add("pause")
        editor = (ROOT / "content" / "scenes" / "Controls.json").read_text()
        for role in ["fire", "jump", "crouch", "reload", "aim", "sprint", "weapon"]:
            self.assertIn(f'"sprite": "{role}"', editor)
            names.add(role)
        self.assertEqual(sorted(names - art), [])

    def test_pngs_are_rgba_of_the_largest_button_size(self):
        for p in (ROOT / "content" / "sprites").glob("*.png"):
            data = p.read_bytes()
            self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n", p.name)
            width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
            self.assertEqual((width, height, data[24], data[25]), (256, 256, 8, 6), p.name)


if __name__ == "__main__":
    unittest.main()
