#!/usr/bin/env python3
"""The double-double functions of typed systems against mpmath.

DOUBLE_DOUBLE_VALUES reads "NAME HI LO" lines (pow and div: two arguments)
and prints each result as "HI LO". The arguments are hard cases (near a
multiple of pi, near 1 for log, huge angles, the edges of exp's range,
small and large tanh and atan) and COUNT random ones a function, each a
double-double whose low part is random too. The true value is mpmath's at
300 bits of the exact sum HI + LO. The error of a result is
|result - true| / scale, scale = max(|f(x)|, |x f'(x)|) (and for pow the
sum of both arguments' terms): the function's value, or where it passes
near zero the spread its argument's own last bits make. The worst of each
function is printed; beyond 2^-100 (7.9e-31) fails. Below 2^-868, where
a low part 2^-100 of the value is no normal double, the error is absolute.

Usage: double_double_functions_test.py DOUBLE_DOUBLE_VALUES [COUNT]
"""
import random
import subprocess
import sys

import mpmath

mpmath.mp.prec = 300
LIMIT = 2.0 ** -100
# Below 2^-868 a value's low part, 2^-100 of it, leaves the normal doubles:
# there the error is measured absolutely.
SMALLEST_SCALE = 2.0 ** -868


def split(value):
    """A double-double near the mpf value: hi its nearest double, lo the
    rest's."""
    hi = float(value)
    return hi, float(value - mpmath.mpf(hi))


def with_low(hi, rng):
    """hi and a random low part within half its ulp."""
    return hi, hi * rng.uniform(-1.0, 1.0) * 2.0 ** -54


def true_and_scale(name, args):
    x = mpmath.mpf(args[0]) + mpmath.mpf(args[1])
    if name == "pow":
        y = mpmath.mpf(args[2]) + mpmath.mpf(args[3])
        value = mpmath.power(x, y)
        return value, max(abs(value), abs(y * value) + abs(y * value * mpmath.log(x)))
    if name == "div":
        y = mpmath.mpf(args[2]) + mpmath.mpf(args[3])
        value = x / y
        return value, abs(value)
    value, slope = {
        "sin": lambda: (mpmath.sin(x), mpmath.cos(x)),
        "cos": lambda: (mpmath.cos(x), mpmath.sin(x)),
        "tan": lambda: (mpmath.tan(x), 1 + mpmath.tan(x) ** 2),
        "exp": lambda: (mpmath.exp(x), mpmath.exp(x)),
        "log": lambda: (mpmath.log(x), 1 / x),
        "atan": lambda: (mpmath.atan(x), 1 / (1 + x * x)),
        "tanh": lambda: (mpmath.tanh(x), 1 - mpmath.tanh(x) ** 2),
        "sqrt": lambda: (mpmath.sqrt(x), 1 / (2 * mpmath.sqrt(x))),
    }[name]()
    return value, max(abs(value), abs(x * slope))


def cases(count):
    rng = random.Random(20261218)
    pi = mpmath.pi
    hard = {
        "sin": [split(pi), split(2 * pi), split(pi / 2), split(1000 * pi), (1e22, 0.0), (2.0 ** 1000, 0.0),
                split(mpmath.mpf("1e-20")), (0.7853981633974483, 3e-17), (1073741824.5, 1e-8)],
        "cos": [split(pi / 2), split(3 * pi / 2), split(pi), (1e22, 0.0), (2.0 ** 29 + 0.25, 1e-9), (1e-10, 1e-27)],
        "tan": [split(pi / 4), split(pi / 2 - mpmath.mpf("1e-9")), (1e22, 0.0), (1.5, 0.0), (-3.0, 1e-17)],
        "exp": [(708.9, 1e-14), (-707.9, 1e-14), (1e-20, 1e-37), (0.34657359, 0.0), (-0.34657359, 1e-18),
                split(mpmath.log(2) * 100)],
        "log": [(1.0, 1e-20), (1.0, -1e-20), split(1 + mpmath.mpf("1e-12")), (2.0 ** -1022, 0.0),
                (1.7976931348623157e308, 0.0), (1.4142135623730951, 0.0), (0.7071067811865476, 0.0), (2.0, 0.0)],
        "atan": [(1e-30, 0.0), (1.0, 1e-17), (1e16, 1.0), (2.0 ** 101, 0.0), (2.0 ** 99, 0.0), (-3.7, 2e-16)],
        "tanh": [(1e-25, 0.0), (0.4999, 1e-17), (0.5, 0.0), (39.9, 0.0), (-1e-8, 1e-25), (20.0, 0.0)],
        "sqrt": [(2.0, 0.0), (1e-300, 0.0), (1e300, 1e283), (0.5, 1e-18)],
        "pow": [(2.0, 0.0, 0.5, 0.0), (10.0, 0.0, 3.3, 0.0), (0.5, 1e-18, -20.25, 0.0), (-2.0, 0.0, 3.0, 0.0),
                (-2.0, 0.0, -4.0, 0.0), (1.0, 1e-18, 1e10, 0.0), (7.0, 0.0, 1.0 / 3.0, 1e-17)],
        "div": [(1.0, 0.0, 3.0, 0.0), (1.0, 1e-20, 7.0, -1e-18)],
    }
    ranges = {
        "sin": (-100.0, 100.0), "cos": (-100.0, 100.0), "tan": (-10.0, 10.0), "exp": (-700.0, 700.0),
        "log": (-300.0, 300.0), "atan": (-30.0, 30.0), "tanh": (-25.0, 25.0), "sqrt": (-300.0, 300.0),
    }
    for name, args in hard.items():
        for a in args:
            yield name, a
    for name, (lo, hi) in ranges.items():
        for _ in range(count):
            if name in ("log", "sqrt"):
                x = 10.0 ** rng.uniform(lo, hi)
            elif name in ("atan", "tanh") and rng.random() < 0.5:
                x = rng.choice((-1, 1)) * 10.0 ** rng.uniform(-20.0, 1.5)
            else:
                x = rng.uniform(lo, hi)
            yield name, with_low(x, rng)
    for _ in range(count):
        yield "pow", with_low(10.0 ** rng.uniform(-3, 3), rng) + with_low(rng.uniform(-30.0, 30.0), rng)
        yield "div", with_low(rng.uniform(-1e3, 1e3), rng) + with_low(10.0 ** rng.uniform(-5, 5), rng)


def main():
    program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    all_cases = list(cases(count))
    text = "".join("%s %s\n" % (name, " ".join(float.hex(a) for a in args)) for name, args in all_cases)
    result = subprocess.run([program], input=text, stdout=subprocess.PIPE, universal_newlines=True, check=True)
    outputs = result.stdout.splitlines()
    if len(outputs) != len(all_cases):
        print("%d results for %d arguments" % (len(outputs), len(all_cases)), file=sys.stderr)
        return 1
    worst = {}
    failed = 0
    for (name, args), line in zip(all_cases, outputs):
        hi, lo = (float.fromhex(field) for field in line.split())
        value, scale = true_and_scale(name, args)
        error = float(abs(mpmath.mpf(hi) + mpmath.mpf(lo) - value) / max(scale, SMALLEST_SCALE))
        if error > worst.get(name, (0.0, None))[0]:
            worst[name] = (error, args)
        if not error <= LIMIT:
            failed += 1
            print("%s%r: %r %r is %.3g of its scale from mpmath's" % (name, args, hi, lo, error), file=sys.stderr)
    for name in sorted(worst):
        print("%-5s worst %.3g at %r" % (name, worst[name][0], worst[name][1]))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
