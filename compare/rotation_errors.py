"""How far the Euler programs' states are from the exact circle."""
import math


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


def euler_table(euler, modified, plan):
    """Radius and phase errors of both Euler programs at the console times."""
    lines = ["%-10s %14s %14s %14s %14s" % ("t", "oneslope dr", "oneslope dphi",
                                          "twoslope dr", "twoslope dphi")]
    for n in range(0, len(euler), plan.steps_per_block):
        lines.append("%-10.6f %14.6f %14.3e %14.6f %14.3e" % (
            euler[n][0], radius_error(euler[n], plan), phase_error(euler[n], n, plan),
            radius_error(modified[n], plan), phase_error(modified[n], n, plan)))
    lines += ["", "dr: distance from the origin minus %g; dphi: angle ahead (+) or behind (-)"
              % radius(plan), "the exact solution, in radians."]
    return lines
