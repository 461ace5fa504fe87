#!/usr/bin/env python3
"""What the page's lab takes from the comparison study, when the page is built.

  lab_reference.py reference MODEL Y0 Y1 SPACING COUNT
      the high-precision reference of MODEL (the cubic oscillator's, from
      cubic_reference: mpmath at two precisions that must agree) from
      (Y0, Y1) at the COUNT nodes i * SPACING, and mpmath's values at the
      midpoints between them to check the lab's Taylor series against; every
      number a hexadecimal float, each value as hi + lo. The format is the
      one tools/lab/shipped_reference.hpp reads.
  lab_reference.py colours METHOD...
      each method's colour in the figures (figures.colour_of), as JSON
Y0, Y1 and SPACING are hexadecimal floats (float.hex), COUNT an integer.
"""
import json
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cubic_errors  # noqa: E402
import cubic_reference  # noqa: E402
import figures  # noqa: E402
from failure import Failure  # noqa: E402
from runs_tool import Method  # noqa: E402


def split(value):
    """A high-precision value as two doubles whose sum holds ~32 digits of it."""
    mpmath = cubic_reference.mpmath
    with mpmath.workdps(max(cubic_reference.DIGITS)):
        high = float(value)
        return high, float(value - mpmath.mpf(high))


def reference_lines(model, start, spacing, count):
    if model != cubic_errors.MODEL:
        raise Failure("no reference known for the model %s" % model)
    # Every node and every midpoint, as multiples of half the spacing (exact).
    values, disagreement = cubic_reference.reference(start, spacing / 2, range(2 * count - 1))
    low, high = cubic_reference.DIGITS
    lines = ["slopes lab reference", "model %s" % model,
             "source mpmath's odefun (Taylor series) at %d significant digits, which at %d digits "
             "differs by at most %.1e" % (high, low, disagreement),
             "start %s %s" % (start[0].hex(), start[1].hex()), "spacing %s" % spacing.hex()]
    for i, (y0, y1) in enumerate(values):
        fields = [("node" if i % 2 == 0 else "check"), (i * (spacing / 2)).hex()]
        for value in (y0, y1):
            fields += [part.hex() for part in split(value)]
        lines.append(" ".join(fields))
    # The file lists the nodes first.
    return lines[:5] + [line for line in lines[5:] if line.startswith("node")] + \
        [line for line in lines[5:] if line.startswith("check")]


def colours(methods):
    class Plans:
        pass
    plans = Plans()
    plans.methods = [Method(name, name, 0, 0) for name in methods]
    return {name: figures.colour_of(name, plans) for name in methods}


def main(argv):
    try:
        if len(argv) == 7 and argv[1] == "reference":
            model, y0, y1, spacing, count = argv[2:]
            lines = reference_lines(model, (float.fromhex(y0), float.fromhex(y1)), float.fromhex(spacing),
                                    int(count))
            print("\n".join(lines))
        elif len(argv) > 2 and argv[1] == "colours":
            print(json.dumps(colours(argv[2:])))
        else:
            print(__doc__.strip().splitlines()[2], file=sys.stderr)
            return 2
    except (Failure, ValueError) as failure:
        print("lab_reference: %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
