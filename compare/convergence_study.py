"""Every method on both models with the step halved again and again.

The error of a run is the Euclidean norm of its end state minus the exact
end state: the circle for the rotation, the high-precision reference for the
cubic oscillator, both at the exact time steps * h, which is the same for
every step count of a model because halving h is exact.
"""
import collections
import math

import cubic_reference
from fixed_step_runs import CUBIC, METHODS, ROTATION, SCHEDULES, run_schedule

HALVINGS = 10
UNIT_ROUNDOFF = 2.0 ** -53
# A row whose error is within this factor of the round-off scale no longer
# shows the method's order.
ROUNDOFF_MARGIN = 10

# end: the state (n, t, y0, y1) after the last step.
Row = collections.namedtuple("Row", "steps h evaluations end error order roundoff roundoff_bound")


def exact_ends(cubic_end):
    """The exact end state of each model, as mpf pairs."""
    mpmath = cubic_reference.mpmath
    with mpmath.workdps(max(cubic_reference.DIGITS)):
        end_time = ROTATION.steps * mpmath.mpf(ROTATION.h)
        radius = mpmath.mpf(ROTATION.start[0])
        rotation_end = (radius * mpmath.cos(end_time), radius * mpmath.sin(end_time))
    return {ROTATION.model: rotation_end, CUBIC.model: cubic_end}


def end_error(state, exact):
    mpmath = cubic_reference.mpmath
    with mpmath.workdps(max(cubic_reference.DIGITS)):
        return float(mpmath.sqrt((state[2] - exact[0]) ** 2 + (state[3] - exact[1]) ** 2))


def roundoff_scale(steps, exact):
    """About what n roundings of u|y| each add up to when their signs are
    random: sqrt(n) u |y|."""
    return math.sqrt(steps) * UNIT_ROUNDOFF * float(math.hypot(exact[0], exact[1]))


def study(program, cubic_end):
    """{(model, method name): [Row for h, h/2, ... h/2^HALVINGS]}."""
    ends = exact_ends(cubic_end)
    rows = {}
    for schedule in SCHEDULES:
        exact = ends[schedule.model]
        for method in METHODS:
            series = []
            for halvings in range(HALVINGS + 1):
                steps = schedule.steps * 2 ** halvings
                state = run_schedule(program, method, schedule, halvings, steps)[-1]
                error = end_error(state, exact)
                order = math.log2(series[-1].error / error) if series else None
                roundoff = roundoff_scale(steps, exact)
                series.append(Row(steps, schedule.h / 2 ** halvings, steps * method.evaluations,
                                  state, error, order, roundoff, error < ROUNDOFF_MARGIN * roundoff))
            rows[schedule.model, method.name] = series
    return rows


def first_roundoff_row(series):
    return next((row for row in series if row.roundoff_bound), None)


def study_table(rows):
    lines = ["Convergence: the error is the Euclidean norm of (y0, y1) minus the exact state at the end",
             "(rotation: the circle after one period; cubic oscillator: the reference at t = 0.5)."]
    for schedule in SCHEDULES:
        lines.append("")
        lines.append("%-18s %-16s %8s %11s %11s %7s %11s" % (
            schedule.label, "method", "steps", "h", "error", "order", "round-off"))
        for method in METHODS:
            for row in rows[schedule.model, method.name]:
                lines.append("%-18s %-16s %8d %11.3e %11.3e %7s %11.1e%s" % (
                    "", method.label if row.steps == schedule.steps else "", row.steps, row.h,
                    row.error, "" if row.order is None else "%.2f" % row.order,
                    row.roundoff, " *" if row.roundoff_bound else ""))
    lines.append("")
    lines.append("order: log2(e(2h)/e(h)). round-off: sqrt(n) u |y|, u = 2^-53, what n roundings of")
    lines.append("a state of size |y| add up to when their signs are random. The truncation error")
    lines.append("falls 2, 4 or 16 times per halving of h while this grows sqrt(2) times; once they")
    lines.append("meet (*: error within %d times it), halving h no longer helps and the order is noise."
                 % ROUNDOFF_MARGIN)
    for schedule in SCHEDULES:
        for method in METHODS:
            row = first_roundoff_row(rows[schedule.model, method.name])
            if row is None:
                where = "not reached by %d steps" % (schedule.steps * 2 ** HALVINGS)
            else:
                where = "takes over at %d steps (h = %.2e, error %.1e)" % (row.steps, row.h, row.error)
            lines.append("  %s, %s: round-off %s" % (schedule.label, method.label, where))
    return lines
