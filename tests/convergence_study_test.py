#!/usr/bin/env python3
"""The convergence study and the reference against what is known of them.

Needs the study's driver in $FIXED_STEP_RUN and mpmath in this python3.
"""
import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "compare"))

import convergence_study  # noqa: E402
import cubic_reference  # noqa: E402
from cubic_reference import mpmath  # noqa: E402
from fixed_step_runs import CUBIC, METHODS, ROTATION, run  # noqa: E402

PROGRAM = os.environ["FIXED_STEP_RUN"]
RUNGE_KUTTA = next(method for method in METHODS if method.name == "runge_kutta")


class ConvergenceStudy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        reference, _ = cubic_reference.reference(CUBIC.start, CUBIC.h, [CUBIC.steps])
        cls.rows = convergence_study.study(PROGRAM, reference[-1])

    def test_euler_rows_follow_the_closed_form(self):
        # On the rotation every explicit Euler step multiplies the radius by
        # sqrt(1 + h^2) and turns the state by atan(h): after n steps the
        # state and its distance from the exact one at n h are known exactly.
        series = self.rows[ROTATION.model, "euler"]
        self.assertEqual([row.steps for row in series],
                         [600 * 2 ** k for k in range(convergence_study.HALVINGS + 1)])
        with mpmath.workdps(40):
            for row in series:
                h, n = mpmath.mpf(row.h), row.steps
                radius = ROTATION.start[0] * mpmath.sqrt(1 + h * h) ** n
                angle = n * mpmath.atan(h)
                error = mpmath.hypot(radius * mpmath.cos(angle) - ROTATION.start[0] * mpmath.cos(n * h),
                                     radius * mpmath.sin(angle) - ROTATION.start[0] * mpmath.sin(n * h))
                with self.subTest(steps=n):
                    # n roundings of a state near 10^4 each: far below 10^-9 of it
                    self.assertAlmostEqual(float(mpmath.hypot(row.end[2], row.end[3]) / radius), 1,
                                           delta=1e-9)
                    self.assertAlmostEqual(float(row.error / error), 1, delta=1e-6)

    def test_observed_orders_in_the_asymptotic_range(self):
        # (model, method, orders from the row with this many steps to that,
        # tolerance). The cubic oscillator's fast start (h times its stiffest
        # frequency near 0.2 at 200 steps) needs smaller steps before the
        # leading error term rules; the rotation's Runge-Kutta meets
        # round-off beyond 4800 steps.
        cases = [
            (ROTATION.model, "euler", 1200, 614400, 0.05),
            (ROTATION.model, "modified_euler", 1200, 614400, 0.05),
            (ROTATION.model, "runge_kutta", 1200, 4800, 0.05),
            (CUBIC.model, "euler", 1600, 204800, 0.1),
            (CUBIC.model, "modified_euler", 6400, 204800, 0.2),
            (CUBIC.model, "runge_kutta", 800, 12800, 0.3),
        ]
        orders = {method.name: method.order for method in METHODS}
        for model, method, first, last, tolerance in cases:
            with self.subTest(model=model, method=method):
                observed = [row.order for row in self.rows[model, method] if first <= row.steps <= last]
                self.assertGreaterEqual(len(observed), 3)
                for order in observed:
                    self.assertAlmostEqual(order, orders[method], delta=tolerance)

    def test_reference_reproduces_the_first_runge_kutta_step(self):
        # One classical Runge-Kutta step is exact up to O(h^5): its distance
        # from the reference falls 32 times per halving of h. A slip in the
        # reference's model (a coefficient, a sign) would leave a difference
        # of O(h^2) or O(h^3), falling only 4 or 8 times.
        differences = []
        for halvings in range(4):
            h = CUBIC.h / 2 ** halvings
            _, _, y0, y1 = run(PROGRAM, RUNGE_KUTTA, CUBIC.model, h, 1, 1)[-1]
            (r0, r1), = cubic_reference.solve(CUBIC.start, [mpmath.mpf(h)], max(cubic_reference.DIGITS))
            with mpmath.workdps(max(cubic_reference.DIGITS)):
                differences.append(float(mpmath.hypot(y0 - r0, y1 - r1)))
        for larger, smaller in zip(differences, differences[1:]):
            self.assertAlmostEqual(larger / smaller, 32, delta=4)


if __name__ == "__main__":
    unittest.main()
