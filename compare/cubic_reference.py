"""The cubic oscillator's solution at high precision, independent of our code.

mpmath's odefun integrates by Taylor series in arbitrary precision. The
equation is given with its decimal coefficients, not their nearest doubles:
the reference is the solution of the model itself, which the program only
approximates. Solving at two working precisions shows how far the solution
can be trusted: where both agree to far more digits than a double carries,
the higher one is exact for every purpose here.
"""
import sys

from failure import Failure

try:
    import mpmath
except ImportError:
    mpmath = None

DIGITS = (30, 40)
# Far below the spacing of doubles near any value compared: 2.8e-17 at
# |y0| = 0.13, the smallest after t = 0.
TRUSTED = 1e-24


def require_mpmath():
    if mpmath is None:
        raise Failure("mpmath: %s cannot import it (Debian: apt-get install python3-mpmath)"
                      % sys.executable)


def solve(start, times, digits):
    """(y0, y1) at each time (exact mpf values, increasing), from start at
    t = 0, with `digits` significant decimal digits of working precision."""
    require_mpmath()
    with mpmath.workdps(digits):
        c_y1, c_y0, c_cube, mass = (mpmath.mpf(text) for text in ("0.15", "2", "0.2", "0.01"))

        def slope(t, y):
            return [y[1], -(c_y1 * y[1] + c_y0 * y[0] + c_cube * y[0] ** 3) / mass]

        solution = mpmath.odefun(slope, 0, [mpmath.mpf(start[0]), mpmath.mpf(start[1])])
        return [tuple(+value for value in solution(t)) for t in times]


def exact_times(h, step_counts):
    """The times step_count * h in exact arithmetic, as mpf."""
    require_mpmath()
    with mpmath.workdps(max(DIGITS)):
        return [n * mpmath.mpf(h) for n in step_counts]


def reference(start, h, step_counts):
    """The solution at step_count * h for each step count, at the higher
    precision, and the largest difference from the lower one."""
    times = exact_times(h, step_counts)
    low, high = (solve(start, times, digits) for digits in DIGITS)
    with mpmath.workdps(max(DIGITS)):
        disagreement = max(abs(a - b) for row_low, row_high in zip(low, high)
                           for a, b in zip(row_low, row_high))
    if not disagreement < TRUSTED:
        raise Failure("reference: the %d- and %d-digit solutions differ by %.1e; not trusted"
                      % (DIGITS + (float(disagreement),)))
    return high, float(disagreement)
