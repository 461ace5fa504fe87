"""How far the rotation programs' states are from the exact circle."""
import math

MODEL = "rotation"


def radius(plan):
    """The exact solution's distance from the origin: the start's."""
    return math.hypot(*plan.start)


def exact_state(plan, time):
    """The rotation's exact solution from the plan's start at `time`."""
    (a, b), c, s = plan.start, math.cos(time), math.sin(time)
    return a * c - b * s, a * s + b * c


def phase_error(row, n, plan):
    """Angle of the state minus the exact angle after n steps of h, within
    (-pi, pi]."""
    error = math.atan2(row[2], row[1]) - math.atan2(plan.start[1], plan.start[0]) - n * plan.h
    return math.atan2(math.sin(error), math.cos(error))


def radius_error(row, plan):
    return math.hypot(row[1], row[2]) - radius(plan)


def rotation_table(rows, plans):
    """Radius and phase errors of every rotation program at the console
    times, the programs side by side (they share one schedule)."""
    programs = plans.programs_of(MODEL)
    plan = programs[0]
    heading = ["%-10s" % "t"]
    for program in programs:
        heading += ["%14s" % (program.program + " dr"), "%14s" % (program.program + " dphi")]
    lines = [" ".join(heading)]
    for n in range(0, plan.steps + 1, plan.steps_per_block):
        fields = ["%-10.6f" % rows[plan.program][n][0]]
        for program in programs:
            row = rows[program.program][n]
            fields += ["%14.6f" % radius_error(row, program), "%14.3e" % phase_error(row, n, program)]
        lines.append(" ".join(fields))
    lines += ["", "dr: distance from the origin minus %g; dphi: angle ahead (+) or behind (-)"
              % radius(plan), "the exact solution, in radians."]
    return lines
