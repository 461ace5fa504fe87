#!/usr/bin/env python3
"""The convergence study and the reference against what is known of them.

Needs the runs tool in $SLOPES_RUNS and mpmath in this python3.
"""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "compare"))

import convergence_study  # noqa: E402
import cubic_reference  # noqa: E402
import figures  # noqa: E402
from cubic_reference import mpmath  # noqa: E402
from runs_tool import Plans, run  # noqa: E402

PLANS = Plans(os.environ["SLOPES_RUNS"])
ROTATION = PLANS.of_model("rotation")
CUBIC = PLANS.of_model("cubic-oscillator")
EULER, RUNGE_KUTTA = PLANS.method("euler"), PLANS.method("runge-kutta")


class ConvergenceStudy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        reference, _ = cubic_reference.reference(CUBIC.start, CUBIC.h, [CUBIC.steps])
        cls.rows = convergence_study.study(PLANS, {"rotation": convergence_study.rotation_end(ROTATION),
                                                   "cubic-oscillator": reference[-1]})

    def assertFollowsTheEulerClosedForm(self, series, plan):
        # On the rotation every explicit Euler step multiplies the radius by
        # sqrt(1 + h^2) and turns the state by atan(h): after n steps the
        # state and its distance from the exact one at n h are known exactly.
        self.assertEqual([row.steps for row in series],
                         [plan.steps * 2 ** k for k in range(convergence_study.HALVINGS + 1)])
        with mpmath.workdps(40):
            start = mpmath.hypot(*plan.start)
            phase = mpmath.atan2(plan.start[1], plan.start[0])
            for row in series:
                h, n = mpmath.mpf(row.h), row.steps
                radius = start * mpmath.sqrt(1 + h * h) ** n
                angle = phase + n * mpmath.atan(h)
                error = mpmath.hypot(radius * mpmath.cos(angle) - start * mpmath.cos(phase + n * h),
                                     radius * mpmath.sin(angle) - start * mpmath.sin(phase + n * h))
                with self.subTest(start=plan.start, steps=n):
                    # n roundings of a state near |start| each: far below 10^-9 of it
                    self.assertAlmostEqual(float(mpmath.hypot(row.end[2], row.end[3]) / radius), 1,
                                           delta=1e-9)
                    self.assertAlmostEqual(float(row.error / error), 1, delta=1e-6)

    def test_euler_rows_follow_the_closed_form(self):
        self.assertFollowsTheEulerClosedForm(self.rows[ROTATION.model, "euler"], ROTATION)

    def test_a_changed_start_changes_the_study(self):
        # The start the study runs from and measures against is the plan's:
        # off the axis and at another radius, the rows still follow the
        # closed form from there.
        plan = ROTATION._replace(start=(3000.0, 4000.0))
        exact = convergence_study.rotation_end(plan)
        self.assertFollowsTheEulerClosedForm(
            convergence_study.series(PLANS.tool, EULER, plan, exact), plan)

    def test_observed_orders_in_the_asymptotic_range(self):
        # (plan, method, orders from the row with the plan's steps halved
        # this many times to that, tolerance). The cubic oscillator's fast
        # start (h times its stiffest frequency near 0.2 at 200 steps) needs
        # smaller steps before the leading error term rules; the rotation's
        # Runge-Kutta meets round-off beyond 4800 steps.
        cases = [
            (ROTATION, "euler", 1, 10, 0.05),
            (ROTATION, "modified-euler", 1, 10, 0.05),
            (ROTATION, "runge-kutta", 1, 3, 0.05),
            (CUBIC, "euler", 3, 10, 0.1),
            (CUBIC, "modified-euler", 5, 10, 0.2),
            (CUBIC, "runge-kutta", 2, 6, 0.3),
        ]
        orders = {method.name: method.order for method in PLANS.methods}
        for plan, method, first, last, tolerance in cases:
            with self.subTest(model=plan.model, method=method):
                observed = [row.order for row in self.rows[plan.model, method]
                            if plan.steps * 2 ** first <= row.steps <= plan.steps * 2 ** last]
                self.assertGreaterEqual(len(observed), 3)
                for order in observed:
                    self.assertAlmostEqual(order, orders[method], delta=tolerance)

    # Where round-off takes over in each study, as this study finds it: the
    # first row whose error is within ROUNDOFF_MARGIN of sqrt(n) u |y|
    # (None: not by the last row). Runge-Kutta meets it on both models;
    # the rows before are 20 and 75 times the round-off scale, the rows
    # there 1.6 and 0.45 times.
    FIRST_ROUNDOFF_ROW = {
        ("rotation", "euler"): None, ("rotation", "modified-euler"): None, ("rotation", "runge-kutta"): 9600,
        ("cubic-oscillator", "euler"): None, ("cubic-oscillator", "modified-euler"): None,
        ("cubic-oscillator", "runge-kutta"): 25600,
    }

    def test_roundoff_takes_over_at_the_first_row_within_its_margin(self):
        # A row flagged one halving late (or early) moves the table's
        # sentence and the figures' guides with it.
        lines = convergence_study.study_table(self.rows, PLANS, {"rotation": "the circle",
                                                                 "cubic-oscillator": "the reference"})
        for (model, method), steps in self.FIRST_ROUNDOFF_ROW.items():
            with self.subTest(model=model, method=method):
                row = convergence_study.first_roundoff_row(self.rows[model, method])
                self.assertEqual(None if row is None else row.steps, steps)
                plan, label = PLANS.of_model(model), PLANS.method(method).label
                said = [line for line in lines if line.startswith("  %s, %s: round-off" % (plan.label, label))]
                self.assertEqual(len(said), 1)
                if steps is None:
                    self.assertIn("not reached by %d steps" % (plan.steps * 2 ** convergence_study.HALVINGS), said[0])
                else:
                    self.assertIn("takes over at %d steps" % steps, said[0])
                    self.assertEqual([r.roundoff_bound for r in self.rows[model, method]],
                                     [r.steps >= steps for r in self.rows[model, method]])

    def test_each_guide_runs_through_the_last_row_roundoff_leaves_alone(self):
        # The slope guide of order p passes GUIDE_OFFSET times the error of
        # the last row before round-off takes over, and falls 2^p a halving;
        # anchored at the last row, it would pass through round-off noise.
        for (model, method), first in self.FIRST_ROUNDOFF_ROW.items():
            series = self.rows[model, method]
            order = PLANS.method(method).order
            anchor = [row for row in series if first is None or row.steps < first][-1]
            with self.subTest(model=model, method=method), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "study.dat")
                figures.write_study_data(path, series, order)
                with open(path) as f:
                    guides = {int(fields[0]): float(fields[5]) for fields in (line.split() for line in f)}
                self.assertEqual(sorted(guides), [row.steps for row in series])
                self.assertAlmostEqual(guides[anchor.steps] / (figures.GUIDE_OFFSET * anchor.error), 1, delta=1e-12)
                for row in series:
                    self.assertAlmostEqual(guides[row.steps] / guides[anchor.steps],
                                           (row.h / anchor.h) ** order, delta=1e-9)

    def test_reference_disagreement_is_between_its_two_precisions(self):
        # The 30- and 40-digit solutions of the cubic oscillator at the
        # program's end differ by about 2e-30: a disagreement of 0 would be
        # one precision held against itself, 1e-17 or more the reference
        # held against a double.
        _, disagreement = cubic_reference.reference(CUBIC.start, CUBIC.h, [CUBIC.steps])
        self.assertGreater(disagreement, 1e-30)
        self.assertLess(disagreement, 4e-30)

    def test_reference_reproduces_the_first_runge_kutta_step(self):
        # One classical Runge-Kutta step is exact up to O(h^5): its distance
        # from the reference falls 32 times per halving of h. A slip in the
        # reference's model (a coefficient, a sign) would leave a difference
        # of O(h^2) or O(h^3), falling only 4 or 8 times.
        differences = []
        for halvings in range(4):
            h = CUBIC.h / 2 ** halvings
            _, _, y0, y1 = run(PLANS.tool, RUNGE_KUTTA, CUBIC, h, 1, 1)[-1]
            (r0, r1), = cubic_reference.solve(CUBIC.start, [mpmath.mpf(h)], max(cubic_reference.DIGITS))
            with mpmath.workdps(max(cubic_reference.DIGITS)):
                differences.append(float(mpmath.hypot(y0 - r0, y1 - r1)))
        for larger, smaller in zip(differences, differences[1:]):
            self.assertAlmostEqual(larger / smaller, 32, delta=4)


if __name__ == "__main__":
    unittest.main()
