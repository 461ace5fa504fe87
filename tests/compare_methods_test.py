#!/usr/bin/env python3
"""The comparison tool on real runs of the programs, and on broken inputs.

Needs the list of built programs in $PROGRAM_FILES ("NAME<tab>FILE" a line),
the runs tool in $SLOPES_RUNS, gnuplot, and mpmath in this python3.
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
COMPARE = os.path.join(ROOT, "compare", "compare_methods.py")
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(COMPARE))

import figures  # noqa: E402
from results_files import read_rows  # noqa: E402
from runs_tool import Plans  # noqa: E402

with open(os.environ["PROGRAM_FILES"]) as listing:
    PROGRAM_FILES = dict(line.rstrip("\n").split("\t", 1) for line in listing if line.strip())
FIGURES = {"phase_plane.png": (900, 600), "radius_error.png": (900, 600),
           "cubic_oscillator.png": (900, 600), "convergence.png": (1200, 900)}
TOOL = os.environ["SLOPES_RUNS"]
PLANS = Plans(TOOL)
ROTATION = PLANS.of_model("rotation")
CUBIC = PLANS.of_model("cubic-oscillator")
ROTATION_PROGRAMS = [plan.program for plan in PLANS.programs_of("rotation")]
CUBIC_PROGRAMS = [plan.program for plan in PLANS.programs_of("cubic-oscillator")]

# The runs tool with some plans changed: "program": {"field": "value"}.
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
        self.assertEqual(sorted(PROGRAM_FILES), sorted(PLANS.of_program))
        for name, path in PROGRAM_FILES.items():
            run_dir = os.path.join(self.runs, name)
            os.makedirs(run_dir)
            subprocess.run([path], cwd=run_dir, check=True, stdout=subprocess.DEVNULL)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def rewrite(self, program, change):
        """Replaces a results file's lines by change(lines)."""
        path = os.path.join(self.runs, program, "1.txt")
        with open(path) as f:
            lines = f.readlines()
        with open(path, "w") as f:
            f.writelines(change(lines))

    def compare(self, python=(sys.executable,), env=None, tool=TOOL):
        return subprocess.run(list(python) + [COMPARE, self.runs, self.out, tool],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              universal_newlines=True, env=env)

    def with_changed_plans(self, changes):
        """A runs tool whose plans are the programs' with these changes."""
        path = os.path.join(self.dir, "slopes-runs")
        with open(path, "w") as f:
            f.write(CHANGED_PLANS % (sys.executable, changes, TOOL))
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
        table = table_after(lines, ["t", ROTATION_PROGRAMS[0]])
        self.assertEqual(len(table), blocks + 1)
        self.assertEqual(table[0][1:], ["0.000000", "0.000e+00"] * len(ROTATION_PROGRAMS))
        last = list(map(float, table[blocks]))
        t, errors = last[0], dict(zip(ROTATION_PROGRAMS, zip(last[1::2], last[2::2])))
        # after n steps from radius r: Euler's radius r (1 + h^2)^(n/2),
        # modified Euler's r (1 + h^4/4)^(n/2); Euler lags by n (h - atan(h))
        h, n, r = ROTATION.h, ROTATION.steps, math.hypot(*ROTATION.start)
        closed_forms = {"euler": (math.sqrt(1 + h * h), math.atan(h)),
                        "modified-euler": (math.sqrt(1 + h ** 4 / 4), math.atan2(h, 1 - h * h / 2))}
        checked = 0
        for program, (dr, dphi) in errors.items():
            method = PLANS.of_program[program].method
            if method in closed_forms:
                factor, turn = closed_forms[method]
                self.assertAlmostEqual(dr, r * factor ** n - r, places=5)
                self.assertAlmostEqual(dphi / (n * (turn - h)), 1, places=2)
                checked += 1
        self.assertGreaterEqual(checked, 2)
        self.assertAlmostEqual(t, n * h, places=6)

        # Reference plus error gives back every console row of each cubic
        # oscillator program, and
        # the errors are those of a good but inexact method: neither zero
        # (the reference is not the program's own arithmetic) nor large.
        self.assertCubicTableMatches(lines, CUBIC.steps_per_block)
        agreement = next(line for line in lines if "differs by at most" in line)
        self.assertLess(float(agreement.split("at most ")[1].split()[0]), 1e-20)

    def assertCubicTableMatches(self, lines, steps_per_block):
        table = [list(map(float, fields)) for fields in table_after(lines, ["t", "reference", "y0"])]
        for column, program in enumerate(CUBIC_PROGRAMS):
            with open(os.path.join(self.runs, program, "1.txt")) as f:
                console = [tuple(map(float, line.split())) for line in f.readlines()[::steps_per_block]]
            self.assertEqual(len(table), len(console), "one row per console time")
            largest = 0
            size = 0
            for fields, row in zip(table, console):
                t, r0, r1 = fields[:3]
                d0, d1 = fields[3 + 2 * column:5 + 2 * column]
                self.assertAlmostEqual(t, row[0], places=6)
                # The errors are printed to 4 significant digits, the
                # states to 6 decimals.
                self.assertAlmostEqual(r0 + d0, row[1], delta=1e-6 + 1e-3 * abs(d0))
                self.assertAlmostEqual(r1 + d1, row[2], delta=1e-6 + 1e-3 * abs(d1))
                largest = max(largest, abs(d0), abs(d1))
                size = max(size, abs(r0), abs(r1))
            # Errors, neither zero nor the size of the solution, whatever
            # the method's order.
            self.assertGreater(largest, 1e-5)
            self.assertLess(largest, size / 10)

    def test_a_changed_block_size_changes_the_tables(self):
        # Every state is in "1.txt", so the files still match the plans; the
        # tables must show the states the changed blocks end with.
        changes = {plan.program: {"steps_per_block": str(2 * plan.steps_per_block)}
                   for plan in PLANS.of_program.values()}
        result = self.compare(tool=self.with_changed_plans(changes))
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        table = table_after(lines, ["t", ROTATION_PROGRAMS[0]])
        self.assertEqual(len(table), ROTATION.steps // (2 * ROTATION.steps_per_block) + 1)
        self.assertAlmostEqual(float(table[1][0]), 2 * ROTATION.steps_per_block * ROTATION.h, places=6)
        self.assertCubicTableMatches(lines, 2 * CUBIC.steps_per_block)

    def test_a_changed_start_is_the_one_the_runs_take(self):
        # The runs start where the plan says: from another start they are no
        # longer the programs', and the first row already shows it.
        start = "%s %s" % (3000.0.hex(), 4000.0.hex())
        changes = {program: {"start": start} for program in ROTATION_PROGRAMS}
        result = self.compare(tool=self.with_changed_plans(changes))
        self.assertFailsNaming(result, os.path.join(ROTATION_PROGRAMS[0], "1.txt") + ": row 1 is")
        self.assertIn("3000.000000", result.stderr)

    def test_plans_of_one_model_that_differ_in_any_field_are_refused(self):
        # Their tables are set side by side row by row: a start, a step, a
        # count or a block size of their own would pair unlike rows.
        if len(ROTATION_PROGRAMS) < 2:
            self.skipTest("one rotation program")
        second = ROTATION_PROGRAMS[1]
        for field, value in [("start", "%s %s" % (3000.0.hex(), 4000.0.hex())), ("h", 0.005.hex()),
                             ("steps", "300"), ("steps_per_block", "15")]:
            with self.subTest(field=field):
                result = self.compare(tool=self.with_changed_plans({second: {field: value}}))
                self.assertFailsNaming(result, "plans differ beyond their method")

    def test_the_figures_take_their_numbers_from_the_plans(self):
        # The rows stay the programs'; only the plans' numbers change.
        start = "%s %s" % (3000.0.hex(), 4000.0.hex())
        changes = {program: {"start": start, "steps": "500"} for program in ROTATION_PROGRAMS}
        changes.update({program: {"h": 0.005.hex()} for program in CUBIC_PROGRAMS})
        plans = Plans(self.with_changed_plans(changes))
        rows = {program: read_rows(os.path.join(self.runs, program, "1.txt"), plan.steps + 1)
                for program, plan in PLANS.of_program.items()}
        script = (figures.rotation_script(rows, plans, "out", "data")
                  + figures.cubic_script(rows, plans, "out", "data"))
        for text in ("500 steps of h = %.9g from (3000, 4000)" % ROTATION.h, "5000*cos(t)",
                     "every ::480", "Distance from the origin minus 5000",
                     "%d steps of h = 0.005" % CUBIC.steps):
            self.assertIn(text, script)

    def test_every_program_has_a_colour_and_a_line_in_its_models_figures(self):
        rows = {program: read_rows(os.path.join(self.runs, program, "1.txt"), plan.steps + 1)
                for program, plan in PLANS.of_program.items()}
        script = (figures.rotation_script(rows, PLANS, "out", "data")
                  + figures.cubic_script(rows, PLANS, "out", "data"))
        for plan in PLANS.of_program.values():
            self.assertIn('"data/%s.dat"' % plan.program, script)
        colours = [figures.colour_of(method.name, PLANS) for method in PLANS.methods]
        self.assertEqual(len(set(colours)), len(colours), "one colour a method")
        # A method the figures have no colour for gets a spare one, not a KeyError.
        extra = PLANS.methods + [PLANS.methods[0]._replace(name="kutta-third")]
        spare = figures.colour_of("kutta-third", type("P", (), {"methods": extra})())
        self.assertNotIn(spare, colours)

    def test_the_zoom_holds_every_rotation_programs_last_steps_and_the_exact_end(self):
        rows = {program: read_rows(os.path.join(self.runs, program, "1.txt"), ROTATION.steps + 1)
                for program in ROTATION_PROGRAMS}
        view = figures.last_steps_view([rows[program] for program in ROTATION_PROGRAMS], ROTATION)
        points = [(row[1], row[2]) for program in ROTATION_PROGRAMS
                  for row in rows[program][-figures.LAST_STEPS - 1:]] + [(view["end0"], view["end1"])]
        for x, y in points:
            self.assertTrue(view["x_lo"] <= x <= view["x_hi"] and view["y_lo"] <= y <= view["y_hi"], (x, y))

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
        os.remove(os.path.join(self.runs, ROTATION_PROGRAMS[-1], "1.txt"))
        result = self.compare()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(os.path.join(ROTATION_PROGRAMS[-1], "1.txt") + ": missing", result.stderr)
        self.assertFalse(os.path.exists(self.out))

    def test_malformed_results_file_is_named_with_its_line(self):
        self.rewrite(CUBIC_PROGRAMS[0], lambda lines: lines[:7] + ["      0.017500      9.1x2\n"] + lines[8:])
        result = self.compare()
        self.assertNotEqual(result.returncode, 0)
        self.assertIn(os.path.join(CUBIC_PROGRAMS[0], "1.txt") + ": line 8", result.stderr)
        self.assertFalse(os.path.exists(self.out))

    def test_truncated_results_file_is_named_with_its_row_count(self):
        # Half the rows, one short, or one too many: each is named.
        path = os.path.join(self.runs, ROTATION_PROGRAMS[0], "1.txt")
        with open(path) as f:
            whole = f.readlines()
        for rows, lines in ((300, whole[:300]), (ROTATION.steps, whole[:-1]),
                            (ROTATION.steps + 2, whole + whole[-1:])):
            with self.subTest(rows=rows):
                with open(path, "w") as f:
                    f.writelines(lines)
                result = self.compare()
                self.assertNotEqual(result.returncode, 0)
                self.assertIn("%d rows, expected %d" % (rows, ROTATION.steps + 1), result.stderr)

    def test_results_file_the_steppers_do_not_reproduce_is_named_with_its_row(self):
        # Well-formed, but not what the programs' own stepper and model give:
        # the full-precision runs would then be of some other program.
        self.rewrite(CUBIC_PROGRAMS[0], lambda lines: lines[:50] + [lines[50].replace("0.125000", "0.125002")]
                     + lines[51:])
        self.assertFailsNaming(self.compare(), os.path.join(CUBIC_PROGRAMS[0], "1.txt") + ": row 51 is")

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
