"""The fault planter: what it changes, and that the sources come back byte for byte."""

import os
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import plant_faults  # noqa: E402

SOURCE = (b'#include "x.h"\n'
          b"// a < b in a comment\n"
          b"void f() {\n"
          b'    log("a < b && c");\n'
          b"    if (a < b && ok) x += 2;\n"
          b"    done = true;\r\n"
          b"}")  # no newline at the end


class PlantFaultsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        root = self.tmp.name
        os.makedirs(os.path.join(root, "src", "x"))
        os.makedirs(os.path.join(root, "tests", "x"))
        self.file = os.path.join(root, "src", "x", "a.cpp")
        with open(self.file, "wb") as f:
            f.write(SOURCE)
        git = ["git", "-C", root, "-c", "user.name=t", "-c", "user.email=t@t"]
        subprocess.run(git + ["init", "-q"], check=True)
        subprocess.run(git + ["add", "."], check=True)
        subprocess.run(git + ["commit", "-qm", "x"], check=True)
        patcher = mock.patch.object(plant_faults, "ROOT", root)
        patcher.start()
        self.addCleanup(patcher.stop)
        self.addCleanup(self.tmp.cleanup)

    def test_changes_only_code_and_each_planted_change_is_one_edit(self):
        found = plant_faults.candidates("src/x/a.cpp")
        # Nothing from the include, the comment or the string literal.
        self.assertEqual({m.line for m in found}, {5, 6})
        kinds = {(m.line, m.before, m.after) for m in found}
        for want in [(5, " < ", " <= "), (5, " && ", " || "), (5, " += ", " -= "), (5, "2", "3"),
                     (6, "true", "false"), (6, "done = true;", ";")]:
            self.assertIn(want, kinds)
        for m in found:
            planted = plant_faults.plant(m, SOURCE)
            self.assertEqual(planted.count(b"\n"), SOURCE.count(b"\n"), m)
            self.assertTrue(planted.endswith(b"}") and b"\r\n" in planted, m)
        self.assertEqual(plant_faults.sample("x", 3, 7), plant_faults.sample("x", 3, 7))

    def run_main(self, build):
        planter = mock.Mock()
        planter.build.side_effect = build
        planter.test.return_value = "passed"
        with mock.patch.object(plant_faults, "Planter", return_value=planter), \
             mock.patch.object(sys, "argv", ["plant_faults.py", "--folder", "x", "--count", "50",
                                             "--build-dir", self.tmp.name]), \
             mock.patch("sys.stdout"), mock.patch("sys.stderr"):
            return plant_faults.main()

    def test_every_file_is_restored_byte_for_byte_even_when_interrupted(self):
        seen = []

        def build(folders, timeout=None):
            with open(self.file, "rb") as f:
                seen.append(f.read())
            if len(seen) == 3:
                raise KeyboardInterrupt("test")
            return True

        self.assertEqual(self.run_main(build), 0)
        self.assertEqual(seen[0], SOURCE, "the unchanged build")
        self.assertNotEqual(seen[1], SOURCE, "a planted fault")
        with open(self.file, "rb") as f:
            self.assertEqual(f.read(), SOURCE)
        with open(os.path.join(self.tmp.name, "plant_faults.txt")) as f:
            self.assertIn("planted 1, caught 0", f.read())

    def test_refuses_to_start_on_a_dirty_file(self):
        with open(self.file, "ab") as f:
            f.write(b"\n// mine\n")
        self.assertEqual(self.run_main(lambda *a, **k: True), 2)
        with open(self.file, "rb") as f:
            self.assertTrue(f.read().endswith(b"// mine\n"))


if __name__ == "__main__":
    unittest.main()
