#!/usr/bin/env python3
"""The lab's shipped reference and its convergence study, against mpmath and
the comparison study's own (compare/convergence_study.py).

The reference is made as scripts/build-lab makes it for the page
(compare/lab_reference.py at the nodes `slopes-lab reference-grid` asks
for). Needs the lab in $SLOPES_LAB, the runs tool in $SLOPES_RUNS, and
mpmath in this python3.
"""
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "compare"))

import convergence_study  # noqa: E402
import cubic_reference  # noqa: E402
import rotation_errors  # noqa: E402
from runs_tool import Plans  # noqa: E402

LAB = os.environ["SLOPES_LAB"]
PLANS = Plans(os.environ["SLOPES_RUNS"])
# The bound slopes-lab reference-check holds a reference to.
CHECK_BOUND = 1e-20


def lab(*args):
    return subprocess.run([LAB] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True)


def lab_models():
    """(model, its own step count) for every model the lab offers, the
    programs' and the tools' own alike, as `slopes-lab choices` lists them."""
    result = lab("choices")
    if result.returncode != 0:
        raise RuntimeError("slopes-lab choices: " + result.stderr)
    return [(model["id"], int(model["steps"])) for model in json.loads(result.stdout)["models"]]


def study_rows(table):
    """{method label: {steps: (h, error, order, round-off, marked)}} from the
    lab's convergence table, texts as printed."""
    labels = {method.label for method in PLANS.methods}
    rows, method = {}, None
    for line in table.splitlines():
        heading = line.split(",")[0]
        if heading in labels:
            method = heading
            rows[method] = {}
        elif method and re.match(r"^ *\d+ ", line):
            fields = line.split()
            marked = fields[-1] == "*"
            rest = fields[4:-1] if marked else fields[4:]
            order = rest[0] if len(rest) == 2 else None
            rows[method][int(fields[0])] = (fields[1], fields[3], order, rest[-1], marked)
    return rows


def reader_texts(view):
    """Every text of a lab view as a reader meets it, one "PATH: TEXT" a line:
    its sentences, headings, tables, the plots' titles, tick labels, guides'
    labels and text alternatives; a plot's drawing instructions (points,
    colours, fonts, places) are left out."""
    lines = []

    def walk(value, path):
        if isinstance(value, dict):
            if value.get("kind") == "text":
                lines.append("%s: %s" % (path, value["text"]))
                return
            for key, inner in value.items():
                if key not in ("kind", "align", "baseline", "font", "colour", "colours", "dash"):
                    walk(inner, "%s.%s" % (path, key))
        elif isinstance(value, list):
            for i, inner in enumerate(value):
                walk(inner, "%s[%d]" % (path, i))
        elif isinstance(value, str):
            lines.append("%s: %s" % (path, value))
    walk(view, "")
    return "\n".join(lines) + "\n"


class LabReference(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="lab-reference-")
        cls.grid = [line.split() for line in lab("reference-grid").stdout.splitlines()]
        for model, y0, y1, spacing, count in cls.grid:
            with open(os.path.join(cls.folder, model + ".ref"), "w") as out:
                subprocess.run([sys.executable, os.path.join(ROOT, "compare", "lab_reference.py"), "reference",
                                model, y0, y1, spacing, count], stdout=out, check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_every_shipped_reference_is_mpmaths_between_its_nodes(self):
        self.assertTrue(self.grid, "the lab ships no reference")
        for model, *_ in self.grid:
            result = lab("--references", self.folder, "reference-check", model)
            self.assertEqual(result.returncode, 0, result.stderr)
            within = float(re.search(r"within (\S+) of mpmath", result.stdout).group(1))
            self.assertLessEqual(within, CHECK_BOUND)

    def test_the_labs_own_reference_of_the_cubic_oscillator_typed_as_text_is_the_shipped_one(self):
        # The lab's reference of a typed system (Runge-Kutta in
        # double-double) at every state it keeps, within the difference of
        # its two finest levels of the reference shipped for the model.
        system = "y0' = y1; y1' = -(0.15*y1 + 2*y0 + 0.2*y0*y0*y0)/0.01"
        query = ("system=%s&start=10,0&t0=0&t1=0.5&methods=euler,modified-euler,runge-kutta&steps=1000"
                 % urllib.parse.quote(system, safe=""))
        result = lab("--references", self.folder, "system-reference-check", query, "cubic-oscillator")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        found = re.search(r"within (\S+) of .* at 1001 states; its two finest levels differ by (\S+)", result.stdout)
        self.assertIsNotNone(found, result.stdout)
        within, difference = (float(value) for value in found.groups())
        self.assertLessEqual(within, difference)
        self.assertLess(difference, 1e-13)

    def test_a_wrong_node_or_file_is_named(self):
        model = self.grid[0][0]
        with open(os.path.join(self.folder, model + ".ref")) as f:
            lines = f.read().splitlines()
        node = next(i for i, line in enumerate(lines) if line.startswith("node ") and i > 10)
        fields = lines[node].split()
        # One unit in the last place of y0 at one node: far beyond 10^-20.
        fields[2] = float.hex(float.fromhex(fields[2]) * (1 + 2 ** -52))
        wrong_cases = {
            "a node off by an ulp": (lines[:node] + [" ".join(fields)] + lines[node + 1:], "off by"),
            "another model's": ([lines[0], "model pendulum"] + lines[2:], "another model"),
            "a node missing": (lines[:node] + lines[node + 1:], "not the next node"),
            "a line of nonsense": (lines + ["nonsense"], "neither a node"),
            "no file": (None, "cannot read"),
        }
        for case, (content, words) in wrong_cases.items():
            with self.subTest(case=case):
                folder = tempfile.mkdtemp(prefix="lab-reference-wrong-")
                try:
                    if content is not None:
                        with open(os.path.join(folder, model + ".ref"), "w") as f:
                            f.write("\n".join(content) + "\n")
                    result = lab("--references", folder, "reference-check", model)
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(words, result.stderr)
                finally:
                    shutil.rmtree(folder)

    def test_the_convergence_tables_of_the_models_with_a_reference_are_kept(self):
        methods = ",".join(method.name for method in PLANS.methods)
        for model, *_ in self.grid:
            result = lab("--references", self.folder, "convergence", model, methods)
            self.assertEqual(result.returncode, 0, result.stderr)
            with open(os.path.join(HERE, "expected", model + "-convergence.txt")) as f:
                self.assertEqual(result.stdout, f.read(), model)

    def test_every_word_of_one_experiment_of_each_model_is_kept(self):
        # What the lab tells a reader (how h was made, whether the radius
        # grows, each error and order, every plot's labels and guides) as
        # kept text: a word or a number changed anywhere in it is a change
        # a reviewer sees. LAB_REWRITE_TEXTS=1 writes the kept files anew.
        methods = ",".join(method.name for method in PLANS.methods)
        models = lab_models()
        self.assertEqual([model for model, _ in models[:len(PLANS.models())]], [plan.model for plan in PLANS.models()])
        for model, steps in models:
            query = "model=%s&methods=%s&steps=%d" % (model, methods, steps * 2)
            result = lab("--references", self.folder, "view", query, "800", "400")
            self.assertEqual(result.returncode, 0, result.stderr)
            texts = reader_texts(json.loads(result.stdout))
            kept = os.path.join(HERE, "expected", model + "-texts.txt")
            if os.environ.get("LAB_REWRITE_TEXTS") == "1":
                with open(kept, "w") as f:
                    f.write(texts)
            with open(kept) as f:
                expected = f.read()
            with self.subTest(model=model):
                self.assertNotIn("did not load", texts)
                self.assertEqual(texts.splitlines(), expected.splitlines())

    def test_guide_labels_stand_clear_of_the_frame_and_the_roundoff_line(self):
        # Each "∝ h⁴" (12 px text, at most 8 px a character, from its
        # top-left corner) lies inside its plot's frame and off the dotted
        # round-off line: at the last row round-off leaves alone it lay on
        # that line, or on the frame where round-off ends nothing.
        methods = ",".join(method.name for method in PLANS.methods)
        for model, steps in lab_models():
            for width, height in (("440", "340"), ("300", "260")):
                query = "model=%s&methods=%s&steps=%d" % (model, methods, steps)
                result = lab("--references", self.folder, "view", query, width, height)
                self.assertEqual(result.returncode, 0, result.stderr)
                for plot in json.loads(result.stdout)["plots"]:
                    if not plot["id"].startswith("convergence"):
                        continue
                    left, top, frame_width, frame_height = plot["frame"]
                    lines = [item["points"] for item in plot["items"]
                             if item["kind"] == "path" and item["colour"] == "roundoff"]
                    labels = [item for item in plot["items"] if item["kind"] == "text" and "∝" in item["text"]]
                    self.assertEqual(len(labels), len(PLANS.methods))
                    for label in labels:
                        x0, y0 = label["x"], label["y"]
                        x1, y1 = x0 + 8 * len(label["text"]), y0 + 14
                        where = "%s, %s px, %s: %s at (%s, %s)" % (model, width, plot["id"], label["text"],
                                                                    x0, y0)
                        self.assertTrue(left <= x0 and x1 <= left + frame_width and top <= y0 and
                                        y1 <= top + frame_height, "outside the frame: " + where)
                        for points in lines:
                            for (ax, ay), (bx, by) in zip(zip(points[0::2], points[1::2]),
                                                          zip(points[2::2], points[3::2])):
                                steps = int(max(abs(bx - ax), abs(by - ay)) * 2) + 1
                                for i in range(steps + 1):
                                    px, py = ax + (bx - ax) * i / steps, ay + (by - ay) * i / steps
                                    self.assertFalse(x0 - 2 <= px <= x1 + 2 and y0 - 2 <= py <= y1 + 2,
                                                     "on the round-off line: " + where)

    def test_the_direction_field_follows_each_models_right_hand_side(self):
        # On the rotation every slope (-y1, y0) is at right angles to the
        # radius, which one scale keeps on the screen; on the cubic
        # oscillator y0' = y1, so a mark points right above y1 = 0 and left
        # below it. Marks within 30 px of the origin are left out of the
        # first check: there a tenth of a pixel turns them visibly.
        methods = ",".join(method.name for method in PLANS.methods)
        for plan in PLANS.models():
            query = "model=%s&methods=%s&steps=%d" % (plan.model, methods, plan.steps)
            result = lab("--references", self.folder, "view", query, "440", "340")
            self.assertEqual(result.returncode, 0, result.stderr)
            phase = json.loads(result.stdout)["plots"][0]
            texts = [item for item in phase["items"] if item["kind"] == "text"]
            x_zero = next(item["x"] for item in texts if item["text"] == "0" and item["baseline"] == "top")
            y_zero = next(item["y"] for item in texts if item["text"] == "0" and item["align"] == "right")
            marks = [item["points"] for item in phase["items"] if item["kind"] == "path" and item["colour"] == "field"]
            self.assertGreater(len(marks), 50, plan.model)
            for x0, y0, x1, y1 in marks:
                dx, dy = x1 - x0, y1 - y0
                self.assertAlmostEqual(math.hypot(dx, dy), 12, delta=0.2)
                mx, my = (x0 + x1) / 2 - x_zero, (y0 + y1) / 2 - y_zero
                with self.subTest(model=plan.model, mark=(x0, y0, x1, y1)):
                    if plan.model == rotation_errors.MODEL:
                        if math.hypot(mx, my) > 30:
                            self.assertLess(abs(mx * dx + my * dy) / (math.hypot(mx, my) * 12), 0.03)
                    elif abs(my) > 2:
                        # Above the axis on the screen is y1 > 0.
                        self.assertEqual(dx > 0, my < 0)

    def test_the_study_is_the_comparison_studys(self):
        # The same rows, each of its numbers as the comparison study prints
        # it: the lab's truths (its own cos and sin, the shipped reference)
        # against mpmath's, its orders and texts against Python's.
        methods = ",".join(method.name for method in PLANS.methods)
        reference_models = {model for model, *_ in self.grid}
        for plan in PLANS.models():
            if plan.model == rotation_errors.MODEL:
                exact = convergence_study.rotation_end(plan)
            elif plan.model in reference_models:
                exact = cubic_reference.reference(plan.start, plan.h, [plan.steps])[0][-1]
            else:
                continue
            result = lab("--references", self.folder, "convergence", plan.model, methods)
            self.assertEqual(result.returncode, 0, result.stderr)
            shown = study_rows(result.stdout)
            for method in PLANS.methods:
                compared = 0
                for row in convergence_study.series(PLANS.tool, method, plan, exact):
                    if row.steps not in shown[method.label]:
                        continue
                    h, error, order, roundoff, marked = shown[method.label][row.steps]
                    with self.subTest(model=plan.model, method=method.name, steps=row.steps):
                        self.assertEqual(h, "%.3e" % row.h)
                        self.assertEqual(error, "%.3e" % row.error)
                        if row.order is not None and order is not None:
                            self.assertEqual(order, "%.2f" % row.order)
                        self.assertEqual(roundoff, "%.1e" % row.roundoff)
                        self.assertEqual(marked, row.roundoff_bound)
                    compared += 1
                self.assertGreaterEqual(compared, 6, (plan.model, method.name))


if __name__ == "__main__":
    unittest.main()
