"""The level generator's checks: the written scenes are up to date, and broken layouts are
refused with a message that names the file, the level and the object."""

import contextlib
import copy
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

import gen_levels as g  # noqa: E402


class GenLevelsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.layouts = json.loads(g.LAYOUTS.read_text())
        cls.modes = g.read_modes(cls.layouts)
        cls.tables = g.read_level_table(g.LEVEL_TABLE)
        cls.materials = json.loads(g.ASSETS.read_text())["materials"]

    def check(self, modes):
        g.check_layouts(self.layouts, modes, self.tables, self.materials)

    def test_written_scenes_are_up_to_date(self):
        r = subprocess.run([sys.executable, str(ROOT / "tools" / "gen_levels.py"), "--check"],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_the_layouts_pass(self):
        self.check(self.modes)

    def test_broken_layouts_are_refused_by_name(self):
        green1 = lambda m: m["Green"]["levels"][0]

        def start_on_roof(m):
            barn = next(o for o in green1(m)["objects"] if o["name"] == "Barn")
            # Move the Barn under the start: the start would stand inside it.
            barn["position"] = [-70.72, 2.91, 20.91]

        def enemy_in_barn(m):
            barn = next(o for o in green1(m)["objects"] if o["name"] == "Barn")
            guard = next(e for e in green1(m)["enemies"] if e["name"] == "Guard 2")
            guard["position"] = [barn["position"][0], 0, barn["position"][2]]

        def one_more_enemy(m):
            extra = copy.deepcopy(green1(m)["enemies"][0])
            extra["name"] = "Guard 9"
            extra["position"][0] -= 3
            green1(m)["enemies"].append(extra)

        def mixed_factions(m):
            green1(m)["enemies"][0]["faction"] = 3

        def friendly_hunter(m):
            green1(m)["enemies"][0].update(role="hunter", faction=1)

        def missing_route(m):
            next(e for e in green1(m)["enemies"] if e["role"] == "patrol")["route"] = "Nowhere"

        def waypoint_off_route(m):
            next(e for e in green1(m)["enemies"] if e["role"] == "patrol")["firstWaypoint"] = 9

        def waypoint_in_wall(m):
            wall = next(o for o in green1(m)["objects"] if o["name"] == "Wall 2")
            green1(m)["routes"][0]["points"][0] = [wall["position"][0], 0, wall["position"][2]]

        def enemy_off_ground(m):
            green1(m)["enemies"][0]["position"] = [500, 0, 500]

        def enemy_at_start(m):
            green1(m)["enemies"][0]["position"] = [-70.72 + 12, 0, 20.91]

        def duplicate_name(m):
            green1(m)["enemies"][1]["name"] = green1(m)["enemies"][0]["name"]

        def unknown_material(m):
            green1(m)["objects"][0]["material"] = "chrome"

        def flight_off_ground(m):
            m["Green"]["levels"][1]["flight"]["radius"] = 72

        def flight_too_high(m):
            m["Green"]["levels"][1]["flight"]["height"] = 40

        def flight_over_the_hill(m):
            # Green 8's ramp runs up a 17 m hill.
            m["Green"]["levels"][7]["flight"]["height"] = 21

        cases = [
            (start_on_roof, "start", "Barn"),
            (enemy_in_barn, "Guard 2", "inside or against"),
            (one_more_enemy, "lv-1", "same number of enemies"),
            (mixed_factions, "green.json level 1", "fight each other"),
            (friendly_hunter, "Guard 1", "hunters are hostile"),
            (missing_route, "Patrol 1", "Nowhere"),
            (waypoint_off_route, "Patrol 1", "firstWaypoint 9"),
            (waypoint_in_wall, "Route 1 waypoint 1", "Wall 2"),
            (enemy_off_ground, "Guard 1", "off the ground"),
            (enemy_at_start, "Guard 1", "within"),
            (duplicate_name, "green.json level 1", "unique"),
            (unknown_material, "Hill", "chrome"),
            (flight_off_ground, "green.json level 2 (GreenScene)/Flying Helicopter", "leaves the ground"),
            (flight_too_high, "level 2 (GreenScene)/Flying Helicopter", "height 40"),
            (flight_over_the_hill, "level 8 (GreenScene)/Flying Helicopter", "too close over"),
        ]
        for mutate, where, what in cases:
            with self.subTest(mutate.__name__):
                modes = copy.deepcopy(self.modes)
                mutate(modes)
                with self.assertRaises(g.LayoutError) as e:
                    self.check(modes)
                self.assertIn(where, str(e.exception))
                self.assertIn(what, str(e.exception))

    def test_broken_enemy_tuning_is_refused_by_field_and_level(self):
        cases = [
            ({"damage": [4] * 7}, "enemyByLevel.damage", "list of 8 numbers"),
            ({"inaccuracy": [2.5] * 7 + ["wide"]}, "enemyByLevel.inaccuracy", "level 8"),
            ({"runSpeed": [4] * 7 + [40]}, "enemyByLevel.runSpeed", "level 8 has 40"),
            ({"burstShots": [3] * 7 + [2.5]}, "enemyByLevel.burstShots", "whole number"),
            ({"eyeHeight": [1.6] * 8}, "enemyByLevel.eyeHeight", "unknown field"),
            ({"shootRange": [15, 16, 60, 20, 20, 20, 20, 20]}, "enemyByLevel level 3", "below attackRange"),
        ]
        for change, where, what in cases:
            with self.subTest(where):
                layouts = copy.deepcopy(self.layouts)
                layouts["enemyByLevel"].update(change)
                with self.assertRaises(g.LayoutError) as e:
                    g.check_enemy_tuning(layouts)
                self.assertIn(f"levels.json: {where}", str(e.exception))
                self.assertIn(what, str(e.exception))

    def test_each_level_writes_its_own_enemy_settings(self):
        layouts = copy.deepcopy(self.layouts)
        layouts["enemyByLevel"] = {"shootRange": [15, 16, 17, 18, 19, 20, 21, 22], "burstShots": [3] * 7 + [5]}
        for level, shoot, burst in [(1, 15, 3), (8, 22, 5)]:
            with self.subTest(level=level):
                scene = g.scene(layouts, self.modes, self.tables, level)
                env = next(o for o in scene["objects"] if o["name"] == "GreenScene")
                guard = next(c for c in env["children"] if c.get("tag") == "Enemy")
                fields = {c["type"]: c["fields"] for c in guard["components"]}
                self.assertEqual(fields["AI"]["shootRange"], shoot)
                self.assertEqual(fields["AI"]["attackRange"], layouts["enemy"]["attackRange"])
                self.assertEqual(fields["NPCAttack"]["burstShots"], burst)

    def test_the_flying_helicopters_are_only_drawn(self):
        # Landed ones are solid cover; in the sky a collider or a static batch would be wrong.
        # Heard as well: its rotor.
        def components(obj):
            yield from obj.get("components", [])
            for child in obj.get("children", []):
                yield from components(child)

        for level in (2, 4, 6, 8):
            scene = g.scene(self.layouts, self.modes, self.tables, level)
            for root in g.ENV_FIELDS.values():
                with self.subTest(level=level, root=root):
                    env = next(o for o in scene["objects"] if o["name"] == root)
                    flyer = next(c for c in env["children"] if c["name"] == g.FLYER)
                    found = list(components(flyer))
                    self.assertEqual({c["type"] for c in found},
                                     {"rotater", "MeshRenderer", "helicopter_script", "helix", "AudioSource"})
                    self.assertFalse(any(c["fields"].get("static") for c in found if c["type"] == "MeshRenderer"))

    def test_a_figure_mesh_on_a_part_of_another_size_is_refused(self):
        # The meshes are stored divided by the scale of the part they were made for.
        with self.assertRaises(g.LayoutError) as e:
            g.part("Torso", [0, 1, 0], [0.5, 0.7, 0.3], "soldierTorso", "faction1")
        self.assertIn("Torso: mesh soldierTorso is made for scale [0.5, 0.6, 0.3], not [0.5, 0.7, 0.3]", str(e.exception))
        with self.assertRaises(g.LayoutError):
            g.solid_part("Cab", [0, 1, 0], [2.4, 2.2, 1.5], 19, "olive", mesh="truckCab")

    def test_a_component_that_undoes_the_pause_is_refused(self):
        for breaker in ["EnemyAI_Patrol", "helicopter_moving"]:
            with self.subTest(breaker):
                scene = g.scene(self.layouts, self.modes, self.tables, 2)
                env = next(o for o in scene["objects"] if o["name"] == "snowScene")
                env["children"][3].setdefault("components", []).append({"type": breaker})
                with self.assertRaises(g.LayoutError) as e:
                    g.check_scene(scene)
                self.assertIn(f"lv-2: snowScene/{env['children'][3]['name']} has {breaker}", str(e.exception))

    def test_hud_items_that_overlap_or_leave_the_screen_are_refused(self):
        def place(path, x, y):
            def move(scene):
                obj = next(o for o in scene["objects"] if o["name"] == g.CANVAS)
                for name in path.split("/")[1:]:
                    obj = next(c for c in obj["children"] if c["name"] == name)
                obj["position"] = [x, y, 0]
            return move
        prone = "Canvas/G44/HUD/WeaponsPanel/Prone"
        cases = [
            (place("Canvas/G11/pausebtn", 1220, 500), "Canvas/G11/pausebtn", prone),
            (place("Canvas/G11/pausebtn", 640, 670), "Canvas/G11/pausebtn", "Canvas/G33/remaining_enemy"),
            (place("Canvas/rs", 1000, 680), "Canvas/rs leaves the screen", ""),
        ]
        for mutate, a, b in cases:
            with self.subTest(a):
                scene = g.scene(self.layouts, self.modes, self.tables, 1)
                mutate(scene)
                with self.assertRaises(g.LayoutError) as e:
                    g.check_hud(scene)
                self.assertIn(a, str(e.exception))
                self.assertIn(b, str(e.exception))


    def test_a_faint_text_on_its_image_is_refused_with_the_ratio(self):
        scene = g.scene(self.layouts, self.modes, self.tables, 3)
        obj = next(o for o in scene["objects"] if o["name"] == g.CANVAS)
        for name in ["cleared", "next"]:
            obj = next(c for c in obj["children"] if c["name"] == name)
        text = next(c for c in obj["components"] if c["type"] == "Text")
        text["fields"]["color"] = [1, 1, 1, 1]  # white on the amber button
        with self.assertRaises(g.LayoutError) as e:
            g.check_contrast(scene)
        self.assertIn("lv-3: Canvas/cleared/next has text contrast 1.71:1", str(e.exception))

    def test_the_panel_texts_are_large_enough_and_readable(self):
        scene = g.scene(self.layouts, self.modes, self.tables, 1)
        canvas = next(o for o in scene["objects"] if o["name"] == g.CANVAS)
        for name in ["cleared", "failed", "paused"]:
            with self.subTest(name):
                panel = next(c for c in canvas["children"] if c["name"] == name)
                for child in panel["children"]:
                    text = next(c["fields"] for c in child["components"] if c["type"] == "Text")
                    self.assertGreaterEqual(text.get("fontSize", 14), 32 if child["name"] == "Title" else 20)
        cleared = next(c for c in canvas["children"] if c["name"] == "cleared")
        texts = {c["name"]: f["text"] for c in cleared["children"]
                 for f in [x["fields"] for x in c["components"] if x["type"] == "Text"]}
        self.assertEqual(texts["RewardLabel"], "+1500 coins")
        self.assertEqual(texts["Title"], "Level Cleared")

    def test_a_spawner_keeps_its_first_waypoint(self):
        modes = copy.deepcopy(self.modes)
        modes["Green"]["levels"][2]["spawners"][0]["firstWaypoint"] = 2
        self.check(modes)
        scene = g.scene(self.layouts, modes, self.tables, 3)
        env = next(o for o in scene["objects"] if o["name"] == "GreenScene")
        spawner = next(c for c in env["children"] if c["name"] == "Reinforcements")
        self.assertEqual(spawner["components"][0]["fields"]["firstWaypoint"], 2)

    def test_broken_input_files_are_refused_by_file_and_field_and_nothing_is_written(self):
        def edit(name, old, new):
            def change(folder):
                path = folder / name
                text = path.read_text()
                self.assertIn(old, text)
                path.write_text(text.replace(old, new, 1))
            return change

        def remove(name):
            return lambda folder: (folder / name).unlink()

        def directory(name):
            def change(folder):
                (folder / name).unlink()
                (folder / name).mkdir()
            return change

        cases = [
            (edit("levels.json", '"enemy": {"hitPoints": 100', '"enemy": {"hitPoints": NaN'),
             "levels.json: enemy.hitPoints: nan is not a finite number"),
            (edit("levels.json", '"radarRange": 60', '"radarRange": Infinity'), "levels.json: radarRange: inf"),
            (edit("levels.json", '"radarRange": 60', '"radarRange": 60,'), "levels.json: line 20"),
            (remove("levels.json"), "levels.json: cannot be read (No such file"),
            (directory("levels.json"), "levels.json: cannot be read (Is a directory"),
            (remove("snow.json"), "snow.json: cannot be read"),
            (edit("levels.json", ',\n  "radarRange": 60', ''), 'levels.json: missing field "radarRange"'),
            (edit("levels.json", '"player": {"camera": [0, 1.6, 0], ', '"player": {'),
             'levels.json: player: missing field "camera"'),
            (edit("green.json", '"kind": "wall",', ''), 'green.json: levels[0].objects['),
        ]
        for change, message in cases:
            with self.subTest(message), tempfile.TemporaryDirectory() as tmp:
                levels, scenes = Path(tmp) / "levels", Path(tmp) / "scenes"
                shutil.copytree(g.LEVELS_DIR, levels)
                scenes.mkdir()
                change(levels)
                err = io.StringIO()
                with mock.patch.multiple(g, LEVELS_DIR=levels, LAYOUTS=levels / "levels.json", SCENES=scenes), \
                        mock.patch.object(sys, "argv", ["gen_levels.py"]), contextlib.redirect_stderr(err):
                    code = g.main()
                self.assertEqual(code, 1)
                self.assertTrue(err.getvalue().startswith("gen_levels: "), err.getvalue())
                self.assertIn(message, err.getvalue())
                self.assertEqual(list(scenes.iterdir()), [])


if __name__ == "__main__":
    unittest.main()
