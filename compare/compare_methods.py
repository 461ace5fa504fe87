#!/usr/bin/env python3
"""Sets the methods side by side and measures how accurate each table is.

Reads RUNS/<program>/1.txt for every program the runs tool lists, and prints
  - the radius and phase errors of every rotation program against the
    exact circle at the console times;
  - the errors in y0 and y1 of every cubic oscillator program at its
    console times against a high-precision reference solution (mpmath);
  - a convergence study of every method on both models, the step count
    doubled from the programs' own again and again, with observed orders;
and draws the figures listed in figures.py into OUT. Every number of a
program's plan comes from `SLOPES_RUNS plan PROGRAM`; the runs at other
steps go through SLOPES_RUNS too, which links the programs' own steppers
and models, and its runs at the programs' steps must reproduce the results
files byte for byte.
Any failure is named with the reason, and nothing is drawn.

Usage: compare_methods.py RUNS OUT SLOPES_RUNS
"""
import os
import shutil
import sys
import time

# The modules beside this file, with no compiled copies left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cubic_errors  # noqa: E402
import cubic_reference  # noqa: E402
import figures  # noqa: E402
import rotation_errors  # noqa: E402
import runs_tool  # noqa: E402
from convergence_study import rotation_end, study, study_table  # noqa: E402
from failure import Failure  # noqa: E402
from results_files import read_rows  # noqa: E402

# What each model's errors are measured against, in words.
EXACT_ENDS = {rotation_errors.MODEL: "the circle", cubic_errors.MODEL: "the reference"}


def require_tools():
    """Every tool the figures and the reference need, before any work."""
    if shutil.which("gnuplot") is None:
        raise Failure("gnuplot: not found (Debian: apt-get install gnuplot-nox)")
    cubic_reference.require_mpmath()


def require_one_schedule_per_model(plans):
    """The programs of one model are set side by side row by row: their
    plans may differ in nothing but the program, its method and banner."""
    for model in plans.models():
        for plan in plans.programs_of(model.model):
            mine = plan._replace(program=None, method=None, banner=None)
            theirs = model._replace(program=None, method=None, banner=None)
            if mine != theirs:
                raise Failure("%s's and %s's plans differ beyond their method: %r, %r"
                              % (model.program, plan.program, model, plan))


def require_known_models(plans):
    unknown = [plan.model for plan in plans.models() if plan.model not in EXACT_ENDS]
    if unknown:
        raise Failure("no exact solution or reference known for the model %s" % ", ".join(unknown))


def program_runs(runs_dir, plans):
    """Each program's results file, and the same run at full precision, once
    its rows have been found the same."""
    rows, states = {}, {}
    for program, plan in plans.of_program.items():
        path = os.path.join(runs_dir, program, "1.txt")
        rows[program] = read_rows(path, plan.steps + 1)
        runs_tool.check_reproduces(plans.tool, path, plans.method(plan.method), plan)
        states[program] = runs_tool.run(plans.tool, plans.method(plan.method), plan, plan.h, plan.steps, 1)
    return rows, states


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    runs_dir, out_dir, tool = argv[1:]
    started = time.monotonic()
    try:
        require_tools()
        plans = runs_tool.Plans(tool)
        require_known_models(plans)
        require_one_schedule_per_model(plans)
        rows, states = program_runs(runs_dir, plans)
        cubic = plans.programs_of(cubic_errors.MODEL)
        console_states = {plan.program: cubic_errors.console_rows(states[plan.program], plan) for plan in cubic}
        reference, disagreement = cubic_reference.reference(
            cubic[0].start, cubic[0].h, [n for n, _, _, _ in console_states[cubic[0].program]])
        ends = {rotation_errors.MODEL: rotation_end(plans.of_model(rotation_errors.MODEL)),
                cubic_errors.MODEL: reference[-1]}
        convergence = study(plans, ends)
        drawn = figures.draw(rows, convergence, plans, out_dir)
    except Failure as failure:
        print("compare_methods: %s" % failure, file=sys.stderr)
        return 1
    seconds = time.monotonic() - started
    lines = rotation_errors.rotation_table(rows, plans) + [""]
    lines += cubic_errors.cubic_table(console_states, cubic, reference, disagreement)
    lines += [""] + study_table(convergence, plans, EXACT_ENDS)
    lines += ["", "Reference, study and figures took %.1f s. Figures: %s" % (seconds, ", ".join(drawn))]
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
