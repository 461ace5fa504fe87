"""The programs' plans, and runs of their steppers and models, through
fixed_step_run.

The programs take no arguments, so another step size needs another driver:
fixed_step_run prints each program's plan (its method, model, h, step
count, steps per block, start and banner), runs any of the programs'
steppers on any of their models on the run driver's own walk, and prints
every state in hexadecimal, which float.fromhex reads bit for bit. Every
number of a plan used here comes from there.
"""
import collections
import subprocess

from failure import Failure

PROGRAMS = ["oneslope", "twoslope", "fourslope"]

Plan = collections.namedtuple("Plan", "program method model label h steps steps_per_block start banner")
Method = collections.namedtuple("Method", "name label evaluations order")

# Right-hand-side evaluations per step, and the order of the global error:
# what each method is, not what a plan chooses.
METHODS = [
    Method("euler", "explicit Euler", 1, 1),
    Method("modified_euler", "modified Euler", 2, 2),
    Method("runge_kutta", "Runge-Kutta", 4, 4),
]
MODEL_LABELS = {"rotation": "rotation", "cubic_oscillator": "cubic oscillator"}


def call(fixed_step_run, arguments):
    command = [fixed_step_run] + arguments
    try:
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                universal_newlines=True)
    except OSError as error:
        raise Failure("%s: cannot run: %s" % (fixed_step_run, error))
    if result.returncode != 0:
        raise Failure("%s failed (status %d): %s"
                      % (" ".join(command), result.returncode, result.stderr.strip()))
    return result.stdout


def read_plan(fixed_step_run, program):
    text = call(fixed_step_run, ["plan", program])
    fields = dict(line.split(" ", 1) for line in text.splitlines() if " " in line)
    try:
        return Plan(program, fields["method"], fields["model"], MODEL_LABELS[fields["model"]],
                    float.fromhex(fields["h"]), int(fields["steps"]), int(fields["steps_per_block"]),
                    tuple(float.fromhex(value) for value in fields["start"].split()), fields["banner"])
    except (KeyError, ValueError) as error:
        raise Failure("%s plan %s: not a plan (%s): %r" % (fixed_step_run, program, error, text))


class Plans:
    """Every program's plan, as fixed_step_run prints it."""

    def __init__(self, fixed_step_run):
        self.fixed_step_run = fixed_step_run
        self.of_program = {program: read_plan(fixed_step_run, program) for program in PROGRAMS}

    def models(self):
        """One plan per model, the first program's that integrates it."""
        seen = {}
        for plan in self.of_program.values():
            seen.setdefault(plan.model, plan)
        return list(seen.values())

    def of_model(self, model):
        return next(plan for plan in self.models() if plan.model == model)

    def program_of(self, method):
        return next(plan.program for plan in self.of_program.values() if plan.method == method.name)


def run(fixed_step_run, method, plan, h, steps, every):
    """The states (n, t, y0, y1) of `steps` steps of h from the plan's start
    on its model, after every `every`-th step; the initial state first."""
    arguments = [method.name, plan.model, plan.start[0].hex(), plan.start[1].hex(), h.hex(),
                 str(steps), str(every)]
    text = call(fixed_step_run, arguments)
    command = " ".join([fixed_step_run] + arguments)
    try:
        states = [(int(n), float.fromhex(t), float.fromhex(y0), float.fromhex(y1))
                  for n, t, y0, y1 in (line.split() for line in text.splitlines())]
    except ValueError:
        raise Failure("%s: output is not rows of n t y0 y1" % command)
    if len(states) != steps // every + 1 or states[-1][0] != steps:
        raise Failure("%s: %d states printed, expected %d" % (command, len(states), steps // every + 1))
    return states


def run_halved(fixed_step_run, method, plan, halvings, every):
    """run() over the plan with its step halved `halvings` times and its
    step count doubled as often: the same span, since halving is exact."""
    return run(fixed_step_run, method, plan, plan.h / 2 ** halvings, plan.steps * 2 ** halvings, every)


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
