#!/usr/bin/env python3
"""Sets the methods side by side and measures how accurate each table is.

Reads RUNS/oneslope/1.txt, RUNS/twoslope/1.txt and RUNS/fourslope/1.txt and
prints
  - the radius and phase errors of the two Euler programs against the exact
    circle at the 21 console times;
  - fourslope's errors in y0 and y1 at its 21 console times against a
    high-precision reference solution (mpmath);
  - a convergence study of the three methods on both models, the step count
    doubled from the programs' own again and again, with observed orders;
and draws the figures listed in figures.py into OUT. The runs at other steps
go through FIXED_STEP_RUN, which links the programs' own steppers and models;
its runs at the programs' steps must reproduce the results files.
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


def program_runs(runs_dir, fixed_step_run):
    """Each program's results file, and the same run at full precision, once
    its rows have been found the same."""
    rows, states = {}, {}
    for method in fixed_step_runs.METHODS:
        schedule = fixed_step_runs.PROGRAM_SCHEDULES[method.program]
        path = os.path.join(runs_dir, method.program, "1.txt")
        rows[method.program] = read_rows(path, schedule.steps + 1)
        states[method.program] = fixed_step_runs.run_schedule(fixed_step_run, method, schedule, 0, 1)
        fixed_step_runs.check_reproduces(path, rows[method.program], states[method.program])
    return rows, states


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    runs_dir, out_dir, fixed_step_run = argv[1:]
    started = time.monotonic()
    try:
        require_tools()
        rows, states = program_runs(runs_dir, fixed_step_run)
        cubic = fixed_step_runs.CUBIC
        fourslope_states = console_rows(states["fourslope"])
        reference, disagreement = cubic_reference.reference(
            cubic.start, cubic.h, [n for n, _, _, _ in fourslope_states])
        convergence = study(fixed_step_run, reference[-1])
        drawn = figures.draw(rows, convergence, out_dir)
    except Failure as failure:
        print("compare_methods: %s" % failure, file=sys.stderr)
        return 1
    seconds = time.monotonic() - started
    lines = euler_table(rows["oneslope"], rows["twoslope"])
    lines += ["", "dr: distance from the origin minus 10000; dphi: angle ahead (+) or behind (-)",
              "the exact solution, in radians.", ""]
    lines += fourslope_table(fourslope_states, reference, disagreement)
    lines += [""] + study_table(convergence)
    lines += ["", "Reference, study and figures took %.1f s. Figures: %s" % (seconds, ", ".join(drawn))]
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
