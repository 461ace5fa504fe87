#!/usr/bin/env python3
"""The elementary functions against mpmath, in ulps of the true value.

ELEMENTARY_VALUES prints "NAME ARGUMENT [ARGUMENT] RESULT" as doubles' bits
for its fixed arguments (hard cases and COUNT random ones a function); each
true value is mpmath's at 200 bits, which reduces large angles with as many
bits of pi as their size needs. The error of a result is its distance from the
true value in units of the last place of the true value's binade (subnormals
on the subnormal grid; a result of inf stands for 2^1024). The worst of each
function, and how many results are not the nearest double (beyond 0.5 ulp),
are printed. A result beyond 1 ulp fails the test, and so does one that is
not the nearest double though the true value is more than 2^-30 ulp from the
midpoint of its neighbours: the double-double evaluation errs by about
2^-100 of the value (2^-47 ulp), so only a true value that close to a
midpoint may round the other way.

Usage: elementary_oracle_test.py ELEMENTARY_VALUES [COUNT]
"""
import struct
import subprocess
import sys

import mpmath

LIMIT_ULPS = 1.0
NEAREST_ULPS = 0.5 + 2.0 ** -30
mpmath.mp.prec = 200

TRUE_VALUE = {
    "sin": mpmath.sin,
    "cos": mpmath.cos,
    "tan": mpmath.tan,
    "exp": mpmath.exp,
    "log": mpmath.log,
    "atan": mpmath.atan,
    "tanh": mpmath.tanh,
    "pow": mpmath.power,
}

OVERFLOW = mpmath.mpf(2) ** 1024


def double(bits):
    return struct.unpack(">d", bytes.fromhex(bits))[0]


def ulps(result, truth):
    """|result - truth| in ulps of truth's binade."""
    if result != result:
        return float("inf")
    magnitude = abs(truth)
    if magnitude >= OVERFLOW:
        if result in (float("inf"), float("-inf")) and (result > 0) == (truth > 0):
            return 0.0
        return float((magnitude - abs(mpmath.mpf(result))) / mpmath.mpf(2) ** 971)
    if result in (float("inf"), float("-inf")):
        result_value = OVERFLOW if result > 0 else -OVERFLOW
    else:
        result_value = mpmath.mpf(result)
    if truth == 0:
        return 0.0 if result == 0 else float("inf")
    exponent = max(int(mpmath.floor(mpmath.log(magnitude, 2))), -1022)
    # floor(log2) can be off by one next to a power of two: settle it exactly.
    if mpmath.mpf(2) ** exponent > magnitude and exponent > -1022:
        exponent -= 1
    elif mpmath.mpf(2) ** (exponent + 1) <= magnitude:
        exponent += 1
    return float(abs(result_value - truth) / mpmath.mpf(2) ** (exponent - 52))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    command = sys.argv[1:]
    lines = subprocess.run(command, stdout=subprocess.PIPE, universal_newlines=True,
                           check=True).stdout.splitlines()
    worst = {}
    checked = {}
    not_nearest = {}
    failures = []
    for line in lines:
        fields = line.split()
        name = fields[0]
        arguments = [double(bits) for bits in fields[1:-1]]
        result = double(fields[-1])
        truth = TRUE_VALUE[name](*(mpmath.mpf(a) for a in arguments))
        error = ulps(result, truth)
        checked[name] = checked.get(name, 0) + 1
        not_nearest[name] = not_nearest.get(name, 0) + (error > 0.5)
        if name not in worst or error > worst[name][0]:
            worst[name] = (error, arguments, result)
        if error > NEAREST_ULPS:
            failures.append("%s(%s) = %r, true %s: %.12f ulps%s" % (
                name, ", ".join(repr(a) for a in arguments), result, mpmath.nstr(truth, 20), error,
                "" if error > LIMIT_ULPS else ", not the nearest double"))
    if set(worst) != set(TRUE_VALUE):
        sys.exit("elementary_oracle_test: %s printed no value of %s" % (
            command[0], ", ".join(sorted(set(TRUE_VALUE) - set(worst)))))
    for name in TRUE_VALUE:
        error, arguments, result = worst[name]
        print("%-5s %6d arguments, %d not the nearest double, worst %.4f ulps at %s" % (
            name, checked[name], not_nearest[name], error, ", ".join(a.hex() for a in arguments)))
    if failures:
        sys.stderr.write("elementary_oracle_test: %d results beyond 1 ulp, or not the nearest double:\n  %s\n" % (
            len(failures), "\n  ".join(failures[:20])))
        sys.exit(1)


if __name__ == "__main__":
    main()
