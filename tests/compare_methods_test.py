#!/usr/bin/env python3
"""The comparison tool on real runs of the programs, and on broken files.

Needs the built programs in $ONESLOPE, $TWOSLOPE and $FOURSLOPE, and gnuplot.
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOL = os.path.join(ROOT, "compare", "compare_methods.py")
PROGRAMS = ["oneslope", "twoslope", "fourslope"]
H = (2 * 3.141592653589793) / 600


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    assert header[12:16] == b"IHDR"
    return struct.unpack(">II", header[16:24])


class CompareMethods(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="compare-test-")
        self.runs = os.path.join(self.dir, "runs")
        self.out = os.path.join(self.dir, "figures")
        for name in PROGRAMS:
            run_dir = os.path.join(self.runs, name)
            os.makedirs(run_dir)
            subprocess.run([os.environ[name.upper()]], cwd=run_dir, check=True,
                           stdout=subprocess.DEVNULL)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def rewrite(self, program, change):
        """Replaces a results file's lines by change(lines)."""
        path = os.path.join(self.runs, program, "1.txt")
        with open(path) as f:
            lines = f.readlines()
        with open(path, "w") as f:
            f.writelines(change(lines))

    def compare(self):
        return subprocess.run([sys.executable, TOOL, self.runs, self.out],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def test_draws_the_figures_and_tabulates_the_closed_forms(self):
        result = self.compare()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        for figure in ["phase_plane.png", "radius_error.png", "fourslope.png"]:
            self.assertEqual(png_size(os.path.join(self.out, figure)), (900, 600))
        table = [line.split() for line in result.stdout.splitlines()[1:22]]
        self.assertEqual(len(table), 21)
        self.assertEqual(table[0][1:], ["0.000000", "0.000e+00", "0.000000", "0.000e+00"])
        t, euler_dr, euler_dphi, modified_dr, modified_dphi = map(float, table[20])
        # after 600 steps: Euler's radius 10000 (1 + h^2)^300, modified
        # Euler's 10000 (1 + h^4/4)^300; Euler lags by 600 (h - atan(h))
        self.assertAlmostEqual(euler_dr, 10000 * (1 + H * H) ** 300 - 10000, places=5)
        self.assertAlmostEqual(modified_dr, 10000 * (1 + H ** 4 / 4) ** 300 - 10000, places=5)
        self.assertAlmostEqual(euler_dphi / (600 * (math.atan(H) - H)), 1, places=2)
        self.assertAlmostEqual(modified_dphi / (600 * (math.atan2(H, 1 - H * H / 2) - H)), 1, places=2)
        self.assertAlmostEqual(t, 600 * H, places=6)

    def test_missing_results_file_is_named_and_nothing_is_drawn(self):
        os.remove(os.path.join(self.runs, "twoslope", "1.txt"))
        result = self.compare()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(os.path.join("twoslope", "1.txt") + ": missing", result.stderr)
        self.assertFalse(os.path.exists(self.out))

    def test_malformed_results_file_is_named_with_its_line(self):
        self.rewrite("fourslope", lambda lines: lines[:7] + ["      0.017500      9.1x2\n"] + lines[8:])
        result = self.compare()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(os.path.join("fourslope", "1.txt") + ": line 8", result.stderr)
        self.assertFalse(os.path.exists(self.out))

    def test_truncated_results_file_is_named_with_its_row_count(self):
        self.rewrite("oneslope", lambda lines: lines[:300])
        result = self.compare()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("300 rows, expected 601", result.stderr)


if __name__ == "__main__":
    unittest.main()
