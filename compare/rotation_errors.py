"""How far the Euler programs' states are from the exact circle."""
import math

from fixed_step_runs import ROTATION

RADIUS = ROTATION.start[0]


def phase_error(row, n):
    """Angle of the state minus the exact angle n*h, within (-pi, pi]."""
    error = math.atan2(row[2], row[1]) - n * ROTATION.h
    return math.atan2(math.sin(error), math.cos(error))


def radius_error(row):
    return math.hypot(row[1], row[2]) - RADIUS


def euler_table(euler, modified):
    """Radius and phase errors of both Euler programs at the console times."""
    lines = ["%-10s %14s %14s %14s %14s" % ("t", "oneslope dr", "oneslope dphi",
                                          "twoslope dr", "twoslope dphi")]
    for n in range(0, len(euler), ROTATION.steps_per_block):
        lines.append("%-10.6f %14.6f %14.3e %14.6f %14.3e" % (
            euler[n][0], radius_error(euler[n]), phase_error(euler[n], n),
            radius_error(modified[n]), phase_error(modified[n], n)))
    return lines
