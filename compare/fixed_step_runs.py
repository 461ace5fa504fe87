"""Runs of the programs' own steppers and models through fixed_step_run.

The programs take no arguments, so another step size needs another driver:
fixed_step_run takes its steppers, models and starts from the programs' own
plans, and prints every state in hexadecimal, which float.fromhex reads bit
for bit.
"""
import collections
import subprocess

from failure import Failure

Method = collections.namedtuple("Method", "name label program evaluations order")
Schedule = collections.namedtuple("Schedule", "model label h steps steps_per_block start")

# The programs' own schedules. Halving h is exact, so step counts 2^k times
# the program's always end at the same time, steps * h, as the program does.
ROTATION = Schedule("rotation", "rotation", (2 * 3.141592653589793) / 600, 600, 30,
                    (10000.0, 0.0))
CUBIC = Schedule("cubic_oscillator", "cubic oscillator", 0.0025, 200, 10, (10.0, 0.0))
SCHEDULES = [ROTATION, CUBIC]

# Right-hand-side evaluations per step, and the order of the global error.
METHODS = [
    Method("euler", "explicit Euler", "oneslope", 1, 1),
    Method("modified_euler", "modified Euler", "twoslope", 2, 2),
    Method("runge_kutta", "Runge-Kutta", "fourslope", 4, 4),
]

# The model each program integrates.
PROGRAM_SCHEDULES = {"oneslope": ROTATION, "twoslope": ROTATION, "fourslope": CUBIC}


def run(program, method, model, h, steps, every):
    """The states (n, t, y0, y1) of `steps` steps of h from the model's start,
    after every `every`-th step; the initial state first."""
    command = [program, method.name, model, h.hex(), str(steps), str(every)]
    try:
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                universal_newlines=True)
    except OSError as error:
        raise Failure("%s: cannot run: %s" % (program, error))
    if result.returncode != 0:
        raise Failure("%s failed (status %d): %s"
                      % (" ".join(command), result.returncode, result.stderr.strip()))
    try:
        states = [(int(n), float.fromhex(t), float.fromhex(y0), float.fromhex(y1))
                  for n, t, y0, y1 in (line.split() for line in result.stdout.splitlines())]
    except ValueError:
        raise Failure("%s: output is not rows of n t y0 y1" % " ".join(command))
    if len(states) != steps // every + 1 or states[-1][0] != steps:
        raise Failure("%s: %d states printed, expected %d"
                      % (" ".join(command), len(states), steps // every + 1))
    return states


def run_schedule(program, method, schedule, halvings, every):
    """run() over the schedule with its step halved `halvings` times and its
    step count doubled as often."""
    return run(program, method, schedule.model, schedule.h / 2 ** halvings,
               schedule.steps * 2 ** halvings, every)


# A results file holds six decimals, rounded from the double's leading 17
# significant digits; reading them back adds at most half a unit in the last
# place of a double of up to 10^5.
FILE_DIGITS_TOLERANCE = 0.5e-6 + 1e-11


def check_reproduces(path, file_rows, states):
    """Failure unless the states, one per step, are the rows of the results
    file at `path`: the runs here are then the program's own."""
    for (n, t, y0, y1), row in zip(states, file_rows):
        if any(abs(a - b) > FILE_DIGITS_TOLERANCE for a, b in zip((t, y0, y1), row)):
            raise Failure("%s: row %d is %r, but the same stepper and model give %r"
                          % (path, n + 1, row, (t, y0, y1)))
