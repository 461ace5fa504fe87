#!/usr/bin/env python3
"""Sets the methods side by side and measures how accurate each table is.

Reads RUNS/oneslope/1.txt, RUNS/twoslope/1.txt and RUNS/fourslope/1.txt and
prints
  - the radius and phase errors of the two Euler programs against the exact
    circle at the console times;
  - fourslope's errors in y0 and y1 at its console times against a
    high-precision reference solution (mpmath);
  - a convergence study of the three methods on both models, the step count
    doubled from the programs' own again and again, with observed orders;
and draws the figures listed in figures.py into OUT. Every number of a
program's plan comes from `FIXED_STEP_RUN plan PROGRAM`; the runs at other
steps go through FIXED_STEP_RUN too, which links the programs' own steppers
and models, and its runs at the programs' steps must reproduce the results
files.
Any failure is named with the reason, and nothing is drawn.

Usage: compare_methods.py RUNS OUT FIXED_STEP_RUN
"""
import os
import shutil
import sys
import time

# The modules beside this file, with no compiled copies left in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cubic_reference  # noqa: E402
import figures  # noqa: E402
import fixed_step_runs  # noqa: E402
from convergence_study import study, study_table  # noqa: E402
from failure import Failure  # noqa: E402
from fourslope_errors import console_rows, fourslope_table  # noqa: E402
from results_files import read_rows  # noqa: E402
from rotation_errors import euler_table  # noqa: E402


def require_tools():
    """Every tool the figures and the reference need, before any work."""
    if shutil.which("gnuplot") is None:
        raise Failure("gnuplot: not found (Debian: apt-get install gnuplot-nox)")
    cubic_reference.require_mpmath()


def require_one_rotation_schedule(plans):
    """The Euler programs' tables are set side by side row by row."""
    euler, modified = plans.of_program["oneslope"], plans.of_program["twoslope"]
    if euler[2:7] != modified[2:7]:
        raise Failure("oneslope's and twoslope's plans differ beyond their method: %r, %r"
                      % (euler, modified))


def program_runs(runs_dir, plans):
    """Each program's results file, and the same run at full precision, once
    its rows have been found the same."""
    rows, states = {}, {}
    methods = {method.name: method for method in fixed_step_runs.METHODS}
    for program, plan in plans.of_program.items():
        path = os.path.join(runs_dir, program, "1.txt")
        rows[program] = read_rows(path, plan.steps + 1)
        states[program] = fixed_step_runs.run(plans.fixed_step_run, methods[plan.method], plan,
                                              plan.h, plan.steps, 1)
        fixed_step_runs.check_reproduces(path, rows[program], states[program])
    return rows, states


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    runs_dir, out_dir, fixed_step_run = argv[1:]
    started = time.monotonic()
    try:
        require_tools()
        plans = fixed_step_runs.Plans(fixed_step_run)
        require_one_rotation_schedule(plans)
        rows, states = program_runs(runs_dir, plans)
        cubic = plans.of_program["fourslope"]
        fourslope_states = console_rows(states["fourslope"], cubic)
        reference, disagreement = cubic_reference.reference(
            cubic.start, cubic.h, [n for n, _, _, _ in fourslope_states])
        convergence = study(plans, reference[-1])
        drawn = figures.draw(rows, convergence, plans, out_dir)
    except Failure as failure:
        print("compare_methods: %s" % failure, file=sys.stderr)
        return 1
    seconds = time.monotonic() - started
    lines = euler_table(rows["oneslope"], rows["twoslope"], plans.of_program["oneslope"]) + [""]
    lines += fourslope_table(fourslope_states, reference, disagreement)
    lines += [""] + study_table(convergence, plans)
    lines += ["", "Reference, study and figures took %.1f s. Figures: %s" % (seconds, ", ".join(drawn))]
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
