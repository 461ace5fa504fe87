"""Every method on both models with the step halved again and again.

The error of a run is the Euclidean norm of its end state minus the exact
end state: the circle for the rotation, the high-precision reference for the
cubic oscillator, both at the exact time steps * h, which is the same for
every step count of a model because halving h is exact.
"""
import collections
import math

import cubic_reference
from runs_tool import run_halved

HALVINGS = 10
UNIT_ROUNDOFF = 2.0 ** -53
# A row whose error is within this factor of the round-off scale no longer
# shows the method's order.
ROUNDOFF_MARGIN = 10

# end: the state (n, t, y0, y1) after the last step.
Row = collections.namedtuple("Row", "steps h evaluations end error order roundoff roundoff_bound")


def rotation_end(plan):
    """The rotation's exact state after the plan's steps, as an mpf pair."""
    mpmath = cubic_reference.mpmath
    with mpmath.workdps(max(cubic_reference.DIGITS)):
        end_time = plan.steps * mpmath.mpf(plan.h)
        a, b = (mpmath.mpf(value) for value in plan.start)
        c, s = mpmath.cos(end_time), mpmath.sin(end_time)
        return a * c - b * s, a * s + b * c


def end_error(state, exact):
    mpmath = cubic_reference.mpmath
    with mpmath.workdps(max(cubic_reference.DIGITS)):
        return float(mpmath.sqrt((state[2] - exact[0]) ** 2 + (state[3] - exact[1]) ** 2))


def roundoff_scale(steps, exact):
    """About what n roundings of u|y| each add up to when their signs are
    random: sqrt(n) u |y|."""
    return math.sqrt(steps) * UNIT_ROUNDOFF * float(math.hypot(exact[0], exact[1]))


def series(tool, method, plan, exact):
    """[Row for h, h/2, ... h/2^HALVINGS] of the method on the plan's model,
    against its exact end state."""
    rows = []
    for halvings in range(HALVINGS + 1):
        steps = plan.steps * 2 ** halvings
        state = run_halved(tool, method, plan, halvings, steps)[-1]
        error = end_error(state, exact)
        order = math.log2(rows[-1].error / error) if rows else None
        roundoff = roundoff_scale(steps, exact)
        rows.append(Row(steps, plan.h / 2 ** halvings, steps * method.evaluations,
                        state, error, order, roundoff, error < ROUNDOFF_MARGIN * roundoff))
    return rows


def study(plans, ends):
    """{(model, method name): series} for every method on the plan of each
    model of `ends`, against the model's exact end state there."""
    return {(plan.model, method.name): series(plans.tool, method, plan, ends[plan.model])
            for plan in plans.models() if plan.model in ends for method in plans.methods}


def studied_models(plans, rows):
    return [plan for plan in plans.models() if any(model == plan.model for model, _ in rows)]


def first_roundoff_row(series):
    return next((row for row in series if row.roundoff_bound), None)


def study_table(rows, plans, exact_ends):
    """exact_ends: {model: what its exact end state is, in words}."""
    models = studied_models(plans, rows)
    lines = ["Convergence: the error is the Euclidean norm of (y0, y1) minus the exact state at the end",
             "(%s)." % "; ".join("%s: %s at t = %.6g" % (plan.label, exact_ends[plan.model],
                                                           plan.steps * plan.h) for plan in models)]
    label_width = max(len(plan.label) for plan in models) + 1
    method_width = max(len(method.label) for method in plans.methods) + 1
    for plan in models:
        lines.append("")
        lines.append("%-*s %-*s %8s %11s %11s %7s %11s" % (
            label_width, plan.label, method_width, "method", "steps", "h", "error", "order", "round-off"))
        for method in plans.methods:
            for row in rows[plan.model, method.name]:
                lines.append("%-*s %-*s %8d %11.3e %11.3e %7s %11.1e%s" % (
                    label_width, "", method_width, method.label if row.steps == plan.steps else "",
                    row.steps, row.h,
                    row.error, "" if row.order is None else "%.2f" % row.order,
                    row.roundoff, " *" if row.roundoff_bound else ""))
    lines.append("")
    lines.append("order: log2(e(2h)/e(h)). round-off: sqrt(n) u |y|, u = 2^-53, what n roundings of")
    lines.append("a state of size |y| add up to when their signs are random. The truncation error")
    lines.append("falls 2^order times per halving of h while this grows sqrt(2) times; once they")
    lines.append("meet (*: error within %d times it), halving h no longer helps and the order is noise."
                 % ROUNDOFF_MARGIN)
    for plan in models:
        for method in plans.methods:
            row = first_roundoff_row(rows[plan.model, method.name])
            if row is None:
                where = "not reached by %d steps" % (plan.steps * 2 ** HALVINGS)
            else:
                where = "takes over at %d steps (h = %.2e, error %.1e)" % (row.steps, row.h, row.error)
            lines.append("  %s, %s: round-off %s" % (plan.label, method.label, where))
    return lines
