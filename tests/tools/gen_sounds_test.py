"""The sound tool: its clips are up to date and its loops wrap without a click, every clip is
a 16-bit mono WAV at the tool's rate that assets.json lists, and every clip is heard
somewhere in the scenes."""

import json
import math
import subprocess
import sys
import unittest
import wave
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import gen_sounds  # noqa: E402


def clip_names(node, out):
    """Every string in a scene that names a clip of the table."""
    if isinstance(node, dict):
        for v in node.values():
            clip_names(v, out)
    elif isinstance(node, list):
        for v in node:
            clip_names(v, out)
    elif isinstance(node, str):
        out.add(node)


class GenSoundsTest(unittest.TestCase):
    def test_written_clips_are_up_to_date_and_loops_do_not_click(self):
        r = subprocess.run([sys.executable, str(ROOT / "tools" / "gen_sounds.py"), "--check"],
                           capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_a_loop_that_jumps_where_it_wraps_is_refused(self):
        n = 2205
        whole = [round(8000 * math.sin(2 * math.pi * 10 * i / n)) for i in range(n)]
        # Quiet, with one spike inside it: a jump as big as that spike at the seam still clicks.
        spiky = [0] * 1000
        spiky[500] = 3000
        cases = [("whole cycles", whole, False),
                 ("cut partway through a cycle", whole[: n - 37], True),
                 ("one spike inside, a jump as big at the seam", spiky[:-1] + [3000], True),
                 ("one spike inside, a quiet seam", spiky, False)]
        for name, values, clicks in cases:
            with self.subTest(name):
                problem = gen_sounds.seam_problem(values)
                if clicks:
                    self.assertIn("where it wraps", problem)
                else:
                    self.assertIsNone(problem)

    def test_every_clip_is_listed_and_in_the_engines_format(self):
        listed = json.loads((ROOT / "content" / "assets.json").read_text())["clips"]
        written = {p.stem for p in (ROOT / "content" / "sounds").glob("*.wav")}
        self.assertEqual(sorted(listed), sorted(written))
        for name, entry in listed.items():
            with self.subTest(name), wave.open(str(ROOT / "content" / entry["file"])) as w:
                self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate()), (1, 2, gen_sounds.RATE))
                self.assertGreater(w.getnframes(), 0)

    def test_every_clip_is_heard_in_some_scene(self):
        named = set()
        for scene in (ROOT / "content" / "scenes").glob("*.json"):
            clip_names(json.loads(scene.read_text()), named)
        unused = sorted(set(gen_sounds.clips()) - named)
        self.assertEqual(unused, [], "clips no scene plays")


if __name__ == "__main__":
    unittest.main()
