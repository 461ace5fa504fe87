#!/usr/bin/env python3
"""The comparison tool on real runs of the programs, and on broken inputs.

Needs the built programs in $ONESLOPE, $TWOSLOPE and $FOURSLOPE, the study's
driver in $FIXED_STEP_RUN, gnuplot, and mpmath in this python3.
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
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(TOOL))

import figures  # noqa: E402
from fixed_step_runs import PROGRAMS, Plans  # noqa: E402
from results_files import read_rows  # noqa: E402

FIGURES = {"phase_plane.png": (900, 600), "radius_error.png": (900, 600),
           "fourslope.png": (900, 600), "convergence.png": (1200, 900)}
PLANS = Plans(os.environ["FIXED_STEP_RUN"])
ROTATION = PLANS.of_program["oneslope"]
CUBIC = PLANS.of_program["fourslope"]

# fixed_step_run with some plans changed: "program": {"field": "value"}.
CHANGED_PLANS = """#!%s
import subprocess, sys
changes = %r
out = subprocess.run([%r] + sys.argv[1:], stdout=subprocess.PIPE, universal_newlines=True)
lines = out.stdout.splitlines()
if sys.argv[1] == "plan":
    change = changes.get(sys.argv[2], {})
    lines = [key + " " + change.get(key, rest) for key, rest in (line.split(" ", 1) for line in lines)]
print("\\n".join(lines))
sys.exit(out.returncode)
"""


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    assert header[:8] == b"\x89PNG\r\n\x1a\n", path + " is not a PNG"
    assert header[12:16] == b"IHDR"
    return struct.unpack(">II", header[16:24])


def table_after(lines, heading):
    """The split rows of the table whose heading starts with these words, up
    to the empty line after it."""
    first = next(i for i, line in enumerate(lines) if line.split()[:len(heading)] == heading)
    last = lines.index("", first)
    return [line.split() for line in lines[first + 1:last]]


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

    def compare(self, python=(sys.executable,), env=None, fixed_step_run=os.environ["FIXED_STEP_RUN"]):
        return subprocess.run(list(python) + [TOOL, self.runs, self.out, fixed_step_run],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True, env=env)

    def with_changed_plans(self, changes):
        """A fixed_step_run whose plans are the programs' with these changes."""
        path = os.path.join(self.dir, "fixed_step_run")
        with open(path, "w") as f:
            f.write(CHANGED_PLANS % (sys.executable, changes, os.environ["FIXED_STEP_RUN"]))
        os.chmod(path, 0o755)
        return path

    def assertFailsNaming(self, result, text):
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(text, result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        self.assertFalse(os.path.exists(self.out))

    def test_draws_the_figures_and_tabulates_the_errors(self):
        result = self.compare()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        for figure, size in FIGURES.items():
            self.assertEqual(png_size(os.path.join(self.out, figure)), size)
        self.assertEqual(sorted(os.listdir(self.out)), sorted(FIGURES))
        lines = result.stdout.splitlines()

        blocks = ROTATION.steps // ROTATION.steps_per_block
        table = table_after(lines, ["t", "oneslope"])
        self.assertEqual(len(table), blocks + 1)
        self.assertEqual(table[0][1:], ["0.000000", "0.000e+00", "0.000000", "0.000e+00"])
        t, euler_dr, euler_dphi, modified_dr, modified_dphi = map(float, table[blocks])
        # after n steps from radius r: Euler's radius r (1 + h^2)^(n/2),
        # modified Euler's r (1 + h^4/4)^(n/2); Euler lags by n (h - atan(h))
        h, n, r = ROTATION.h, ROTATION.steps, math.hypot(*ROTATION.start)
        self.assertAlmostEqual(euler_dr, r * (1 + h * h) ** (n / 2) - r, places=5)
        self.assertAlmostEqual(modified_dr, r * (1 + h ** 4 / 4) ** (n / 2) - r, places=5)
        self.assertAlmostEqual(euler_dphi / (n * (math.atan(h) - h)), 1, places=2)
        self.assertAlmostEqual(modified_dphi / (n * (math.atan2(h, 1 - h * h / 2) - h)), 1, places=2)
        self.assertAlmostEqual(t, n * h, places=6)

        # Reference plus error gives back every console row of fourslope, and
        # the errors are those of a good but inexact method: neither zero
        # (the reference is not the program's own arithmetic) nor large.
        self.assertFourslopeTableMatches(lines, CUBIC.steps_per_block)
        agreement = next(line for line in lines if "differs by at most" in line)
        self.assertLess(float(agreement.split("at most ")[1].split()[0]), 1e-20)

    def assertFourslopeTableMatches(self, lines, steps_per_block):
        with open(os.path.join(self.runs, "fourslope", "1.txt")) as f:
            console = [tuple(map(float, line.split())) for line in f.readlines()[::steps_per_block]]
        rk_table = table_after(lines, ["t", "reference", "y0"])
        self.assertEqual(len(rk_table), len(console), "one row per console time")
        largest = 0
        for (t, r0, d0, r1, d1), row in zip((map(float, fields) for fields in rk_table), console):
            self.assertAlmostEqual(t, row[0], places=6)
            self.assertAlmostEqual(r0 + d0, row[1], delta=1e-6)
            self.assertAlmostEqual(r1 + d1, row[2], delta=1e-6)
            largest = max(largest, abs(d0), abs(d1))
        self.assertGreater(largest, 1e-5)
        self.assertLess(largest, 1e-2)

    def test_a_changed_block_size_changes_the_tables(self):
        # Every state is in "1.txt", so the files still match the plans; the
        # tables must show the states the changed blocks end with.
        changes = {"oneslope": {"steps_per_block": str(2 * ROTATION.steps_per_block)},
                   "twoslope": {"steps_per_block": str(2 * ROTATION.steps_per_block)},
                   "fourslope": {"steps_per_block": str(2 * CUBIC.steps_per_block)}}
        result = self.compare(fixed_step_run=self.with_changed_plans(changes))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        table = table_after(lines, ["t", "oneslope"])
        self.assertEqual(len(table), ROTATION.steps // (2 * ROTATION.steps_per_block) + 1)
        self.assertAlmostEqual(float(table[1][0]), 2 * ROTATION.steps_per_block * ROTATION.h, places=6)
        self.assertFourslopeTableMatches(lines, 2 * CUBIC.steps_per_block)

    def test_a_changed_start_is_the_one_the_runs_take(self):
        # The runs start where the plan says: from another start they are no
        # longer the programs', and the first row already shows it.
        start = "%s %s" % (3000.0.hex(), 4000.0.hex())
        changes = {"oneslope": {"start": start}, "twoslope": {"start": start}}
        result = self.compare(fixed_step_run=self.with_changed_plans(changes))
        self.assertFailsNaming(result, os.path.join("oneslope", "1.txt") + ": row 1 is")
        self.assertIn("(0.0, 3000.0, 4000.0)", result.stderr)

    def test_the_figures_take_their_numbers_from_the_plans(self):
        # The rows stay the programs'; only the plans' numbers change.
        start = "%s %s" % (3000.0.hex(), 4000.0.hex())
        changes = {"oneslope": {"start": start, "steps": "500"}, "twoslope": {"start": start},
                   "fourslope": {"h": 0.005.hex()}}
        plans = Plans(self.with_changed_plans(changes))
        rows = {program: read_rows(os.path.join(self.runs, program, "1.txt"), plan.steps + 1)
                for program, plan in PLANS.of_program.items()}
        script = figures.programs_script(rows, plans, "out", "data")
        for text in ("500 steps of h = %.9g from (3000, 4000)" % ROTATION.h, "5000*cos(t)",
                     "every ::480", "Distance from the origin minus 5000",
                     "%d steps of h = 0.005" % CUBIC.steps):
            self.assertIn(text, script)

    def test_two_y_axes_put_zero_at_one_height(self):
        # (first axis' values, second's): each range holds its values, and
        # zero lies at the same fraction of both.
        cases = [([-5.99, 10], [-273.7, 100.4]), ([0, 10], [-273.7, 100.4]),
                 ([1, 2], [3, 4]), ([-3, -1], [-2, 5])]
        for first, second in cases:
            with self.subTest(first=first, second=second):
                ranges = figures.aligned_zero_ranges(first, second)
                for (low, high), values in zip(ranges, (first, second)):
                    self.assertLessEqual(low, min(values))
                    self.assertGreaterEqual(high, max(values))
                (a, b), (c, d) = ranges
                self.assertAlmostEqual(-a / (b - a), -c / (d - c))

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
        self.assertIn("300 rows, expected %d" % (ROTATION.steps + 1), result.stderr)

    def test_results_file_the_steppers_do_not_reproduce_is_named_with_its_row(self):
        # Well-formed, but not what the programs' own stepper and model give:
        # the full-precision runs would then be of some other program.
        self.rewrite("fourslope", lambda lines: lines[:50] + [lines[50].replace("0.125000", "0.125002")]
                     + lines[51:])
        self.assertFailsNaming(self.compare(), os.path.join("fourslope", "1.txt") + ": row 51 is")

    def test_missing_tools_are_named_with_their_package(self):
        no_gnuplot = dict(os.environ, PATH=self.dir)
        cases = [
            # -S: a python3 that cannot see the site packages, mpmath among them
            ((sys.executable, "-S"), None, "python3-mpmath"),
            ((sys.executable,), no_gnuplot, "gnuplot: not found (Debian: apt-get install gnuplot-nox)"),
        ]
        for python, env, message in cases:
            with self.subTest(message):
                self.assertFailsNaming(self.compare(python, env), message)

    def test_python_finder_looks_past_a_python3_without_mpmath(self):
        # A pyenv or virtualenv python3 first on PATH does not see Debian's
        # python3-mpmath; Debian's own python3 does.
        fake = os.path.join(self.dir, "python3")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\nexit 1\n")
        os.chmod(fake, 0o755)
        result = subprocess.run(["bash", os.path.join(ROOT, "compare", "python-with-mpmath")],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, universal_newlines=True,
                                env=dict(os.environ, PATH=self.dir + os.pathsep + "/usr/bin:/bin"))
        debian_has_mpmath = os.access("/usr/bin/python3", os.X_OK) and subprocess.run(
            ["/usr/bin/python3", "-c", "import mpmath"], stderr=subprocess.DEVNULL).returncode == 0
        if debian_has_mpmath:
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(os.path.dirname(os.path.realpath(result.stdout.strip())),
                             os.path.dirname(os.path.realpath("/usr/bin/python3")))
        else:
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("apt-get install python3-mpmath", result.stderr)

    def test_unusable_output_folder_is_named(self):
        with open(self.out, "w") as f:
            f.write("a file where the figures' folder should be\n")
        result = self.compare()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(self.out + ": unusable output folder", result.stderr)
        self.assertNotIn("Traceback", result.stderr)
        self.assertTrue(os.path.isfile(self.out))


if __name__ == "__main__":
    unittest.main()
