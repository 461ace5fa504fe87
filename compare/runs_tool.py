"""The programs' list, plans and runs, through the runs tool (slopes-runs).

The programs take no arguments, so another step size needs another driver:
the runs tool prints the list of programs with their methods and models,
each program's plan (its method, model, h, step count, steps per block,
start and banner), runs any of the programs' steppers on any of their models
on the run driver's own walk, and prints every state in hexadecimal, which
float.fromhex reads bit for bit, or as the rows "1.txt" holds. Every number
and name used here comes from there.
"""
import collections
import subprocess

from failure import Failure

Plan = collections.namedtuple("Plan", "program method model label h steps steps_per_block start banner")
# evaluations: right-hand-side evaluations a step; order: of the global error.
Method = collections.namedtuple("Method", "name label evaluations order")


def call(tool, arguments):
    command = [tool] + arguments
    try:
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                universal_newlines=True)
    except OSError as error:
        raise Failure("%s: cannot run: %s" % (tool, error))
    if result.returncode != 0:
        raise Failure("%s failed (status %d): %s"
                      % (" ".join(command), result.returncode, result.stderr.strip()))
    return result.stdout


def fields_of(tool, listing, count):
    """The lines of `tool listing`, each split into `count` fields, the
    last taking the rest of the line."""
    lines = call(tool, [listing]).splitlines()
    rows = [line.split(" ", count - 1) for line in lines]
    if not rows or any(len(row) != count for row in rows):
        raise Failure("%s %s: not a list of %d fields a line: %r" % (tool, listing, count, lines))
    return rows


def read_plan(tool, program, model_labels):
    text = call(tool, ["plan", program])
    fields = dict(line.split(" ", 1) for line in text.splitlines() if " " in line)
    try:
        return Plan(program, fields["method"], fields["model"], model_labels[fields["model"]],
                    float.fromhex(fields["h"]), int(fields["steps"]), int(fields["steps_per_block"]),
                    tuple(float.fromhex(value) for value in fields["start"].split()), fields["banner"])
    except (KeyError, ValueError) as error:
        raise Failure("%s plan %s: not a plan (%s): %r" % (tool, program, error, text))


class Plans:
    """Every program's plan, and every method, as the runs tool lists them."""

    def __init__(self, tool):
        self.tool = tool
        self.methods = [Method(name, label, int(evaluations), int(order))
                        for name, evaluations, order, label in fields_of(tool, "methods", 4)]
        model_labels = {model: label for model, _, label in fields_of(tool, "models", 3)}
        self.of_program = collections.OrderedDict(
            (name, read_plan(tool, name, model_labels)) for name, _, _ in fields_of(tool, "programs", 3))

    def models(self):
        """One plan per model, the first program's that integrates it."""
        seen = collections.OrderedDict()
        for plan in self.of_program.values():
            seen.setdefault(plan.model, plan)
        return list(seen.values())

    def of_model(self, model):
        return next(plan for plan in self.models() if plan.model == model)

    def programs_of(self, model):
        """The plans of every program of the model, in the list's order."""
        return [plan for plan in self.of_program.values() if plan.model == model]

    def method(self, name):
        return next(method for method in self.methods if method.name == name)


def run_arguments(method, plan, h, steps):
    return [method.name, plan.model, plan.start[0].hex(), plan.start[1].hex(), h.hex(), str(steps)]


def run(tool, method, plan, h, steps, every):
    """The states (n, t, y0, y1) of `steps` steps of h from the plan's start
    on its model, after every `every`-th step; the initial state first."""
    arguments = ["run"] + run_arguments(method, plan, h, steps) + [str(every)]
    text = call(tool, arguments)
    command = " ".join([tool] + arguments)
    try:
        states = [(int(n), float.fromhex(t), float.fromhex(y0), float.fromhex(y1))
                  for n, t, y0, y1 in (line.split() for line in text.splitlines())]
    except ValueError:
        raise Failure("%s: output is not rows of n t y0 y1" % command)
    if len(states) != steps // every + 1 or states[-1][0] != steps:
        raise Failure("%s: %d states printed, expected %d" % (command, len(states), steps // every + 1))
    return states


def run_halved(tool, method, plan, halvings, every):
    """run() over the plan with its step halved `halvings` times and its
    step count doubled as often: the same span, since halving is exact."""
    return run(tool, method, plan, plan.h / 2 ** halvings, plan.steps * 2 ** halvings, every)


def check_reproduces(tool, path, method, plan):
    """Failure unless the results file at `path` holds, byte for byte, the
    rows that the plan's run through the runs tool gives: the full-precision
    states of that run are then the program's own."""
    with open(path, encoding="ascii", newline="") as f:
        rows = f.read().splitlines()
    expected = call(tool, ["rows"] + run_arguments(method, plan, plan.h, plan.steps)).splitlines()
    for n, (row, same) in enumerate(zip(rows, expected)):
        if row != same:
            raise Failure("%s: row %d is %r, but the same stepper and model give %r" % (path, n + 1, row, same))
    if len(rows) != len(expected):
        raise Failure("%s: %d rows, but the same stepper and model give %d" % (path, len(rows), len(expected)))
