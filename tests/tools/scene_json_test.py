"""The anchors the scene tools give the UI: where each element holds on a wider or taller
screen, and every scene of the build carrying them."""

import json
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))

import scene_json  # noqa: E402


class AxisAnchorsTest(unittest.TestCase):
    def test_each_place_on_a_side(self):
        cases = [  # lo, hi on a 1280 side -> anchors
            ((0, 1280), (0.0, 1.0)),      # spans it: stretches
            ((10, 1275), (0.0, 1.0)),     # nearly: still stretches
            ((640, 1280), (0.5, 1.0)),    # the right half
            ((0, 640), (0.0, 0.5)),       # the left half
            ((1100, 1260), (1.0, 1.0)),   # a corner button
            ((35, 245), (0.0, 0.0)),      # the left side
            ((480, 800), (0.5, 0.5)),     # centred
            ((700, 900), (0.5, 0.5)),     # centre 800: within the middle band
            ((820, 1020), (1.0, 1.0)),    # centre 920: the right side's
        ]
        for (lo, hi), want in cases:
            self.assertEqual(scene_json.axis_anchors(lo, hi, 1280), want, (lo, hi))

    def test_only_top_level_rectangles_without_their_own_anchors_get_them(self):
        scene = {"objects": [{"name": "Canvas", "children": [
            {"name": "Group", "position": [1000, 0, 0], "children": [
                {"name": "Fire", "position": [140, 100, 0], "components": [scene_json.rect(100, 100)]}]},
            {"name": "Panel", "position": [640, 360, 0], "components": [scene_json.rect(400, 300)], "children": [
                {"name": "Close", "position": [180, 130, 0], "components": [scene_json.rect(30, 30)]}]},
            {"name": "Own", "position": [100, 100, 0], "components": [
                scene_json.comp("RectTransform", size=[10, 10], anchorMin=[0.5, 0.5], anchorMax=[0.5, 0.5])]}]}]}
        scene_json.anchor_scene(scene)
        canvas = scene["objects"][0]["children"]
        fields = lambda o: o["components"][0]["fields"]
        self.assertEqual((fields(canvas[0]["children"][0])["anchorMin"], fields(canvas[0]["children"][0])["anchorMax"]),
                         ([1.0, 0.0], [1.0, 0.0]))  # placed by its world position, under a plain group
        self.assertEqual(fields(canvas[1])["anchorMin"], [0.5, 0.5])
        self.assertNotIn("anchorMin", fields(canvas[1]["children"][0]))  # moves with its panel
        self.assertEqual(fields(canvas[2])["anchorMin"], [0.5, 0.5])  # its own stay

    def test_a_block_moves_as_one(self):
        column = [scene_json.obj(n, [640, y], [scene_json.rect(280, 70)]) for n, y in (("a", 420), ("b", 300), ("c", 130))]
        alone = scene_json.anchor_scene({"objects": [json.loads(json.dumps(column[2]))]})["objects"][0]
        self.assertEqual(alone["components"][0]["fields"]["anchorMin"], [0.5, 0.0])  # by itself: the bottom
        scene_json.anchor_together(column)
        for o in column:  # together: the middle, the block's centre being near it
            self.assertEqual((o["components"][0]["fields"]["anchorMin"], o["components"][0]["fields"]["anchorMax"]),
                             ([0.5, 0.5], [0.5, 0.5]), o["name"])

    def test_the_editors_buttons_hold_where_the_levels_controls_do(self):
        # A layout is stored without the anchors' shift: the editor's button i and the level's
        # control i must shift alike, or a layout made on one shape lands elsewhere in play.
        def anchors(scene, prefix):
            out = {}
            def walk(o):
                if o["name"].startswith(prefix) and o["name"][len(prefix):].isdigit():
                    f = o["components"][0]["fields"]
                    out[int(o["name"][len(prefix):])] = (f["anchorMin"], f["anchorMax"])
                for c in o.get("children", []):
                    walk(c)
            for r in json.loads((ROOT / "content" / "scenes" / scene).read_text())["objects"]:
                walk(r)
            return out
        editor = anchors("Controls.json", "Button")
        self.assertEqual(sorted(editor), list(range(7)))
        for level in range(1, 9):
            self.assertEqual(anchors(f"lv-{level}.json", "Control"), editor, f"lv-{level}")

    def test_every_scene_of_the_build_is_anchored(self):
        for path in sorted((ROOT / "content" / "scenes").glob("*.json")):
            scene = json.loads(path.read_text())
            before = json.dumps(scene, sort_keys=True)
            self.assertEqual(json.dumps(scene_json.anchor_scene(scene), sort_keys=True), before,
                             f"{path.name}: a top-level rectangle without anchors")


if __name__ == "__main__":
    unittest.main()
