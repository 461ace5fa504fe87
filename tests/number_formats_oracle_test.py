#!/usr/bin/env python3
"""Both number formats against texts worked out with Python's decimal module.

The expected text of a double comes from its exact value (Decimal(float) is
exact), rounded half away from zero to 17 significant digits, then again at
the printed place, and laid out by the format's rules: nothing here is shared
with the formatters under test. Every sample is seeded; each family is large
enough that a fault confined to one decade of magnitudes meets it many
times, and the near-ties put the second rounding to work in every decade
from 10^-12 to 10^18.

Usage: number_formats_oracle_test.py FORMAT_DOUBLES
(FORMAT_DOUBLES prints "console file" for each double's bits read in hex.)
"""
import math
import random
import struct
import subprocess
import sys
import unittest
from decimal import ROUND_HALF_UP, Context, Decimal

FORMAT_DOUBLES = None

# ROUND_HALF_UP is half away from zero: decimal rounds the magnitude.
SEVENTEEN = Context(prec=17, rounding=ROUND_HALF_UP)
NINE = Context(prec=9, rounding=ROUND_HALF_UP)
EXACT = Context(prec=1000, rounding=ROUND_HALF_UP)


def sign(x):
    # A negative zero has no sign; a negative value that rounds to zero keeps it.
    return "-" if x < 0 else ""


def without_trailing_zeros(text):
    return text.rstrip("0").rstrip(".") if "." in text else text


def expected_file(x):
    """Fixed notation, 6 decimals."""
    digits = SEVENTEEN.plus(Decimal(abs(x)))
    return sign(x) + "{:f}".format(digits.quantize(Decimal("1e-6"), context=EXACT))


def expected_console(x):
    """General notation, 9 significant digits, exponent as e+000."""
    digits = NINE.plus(SEVENTEEN.plus(Decimal(abs(x))))
    exponent = digits.adjusted() if digits else 0
    if -4 <= exponent < 9:
        text = "{:f}".format(digits.quantize(Decimal(1).scaleb(exponent - 8), context=EXACT))
        return sign(x) + without_trailing_zeros(text)
    mantissa = without_trailing_zeros("{:f}".format(digits.scaleb(-exponent)))
    return sign(x) + mantissa + "e%s%03d" % ("-" if exponent < 0 else "+", abs(exponent))


def bits_of(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def from_bits(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def formatted(values):
    """(console, file) texts of each value, from the formatters under test."""
    result = subprocess.run([FORMAT_DOUBLES], input="".join("%016x\n" % bits_of(x) for x in values),
                            stdout=subprocess.PIPE, universal_newlines=True, check=True)
    return [tuple(line.split(" ")) for line in result.stdout.splitlines()]


def neighbours(x, reach=2):
    """x and the doubles up to `reach` steps either side of it, both signs."""
    around = [x]
    up = down = x
    for _ in range(reach):
        up, down = math.nextafter(up, math.inf), math.nextafter(down, -math.inf)
        around += [up, down]
    return around + [-value for value in around]


def nearest_double(decimal_value):
    return float(decimal_value)  # correctly rounded, like strtod


def ties(random_, digits, count):
    """Doubles nearest to and next to values halfway between two numbers of
    `digits` significant digits (or, with digits None, two multiples of
    10^-6), at magnitudes spread evenly over the decades 10^-12 to 10^18."""
    values = []
    for i in range(count):
        decade = -12 + i % 30
        if digits is None:
            # Halfway between two multiples of 10^-6 near 10^decade.
            units = int(random_.uniform(1, 10) * 10 ** (decade + 6))
            tie = (Decimal(units) + Decimal("0.5")).scaleb(-6)
        else:
            leading = random_.randrange(10 ** (digits - 1), 10 ** digits)
            tie = (Decimal(leading) + Decimal("0.5")).scaleb(decade - digits + 1)
        values += neighbours(nearest_double(tie))
    return values


class AgainstTheDecimalModule(unittest.TestCase):
    def assertFormatsMatch(self, values):
        values = [x for x in values if math.isfinite(x)]
        texts = formatted(values)
        self.assertEqual(len(texts), len(values), "one line per value")
        wrong = [(x, got, (expected_console(x), expected_file(x)))
                 for x, got in zip(values, texts) if got != (expected_console(x), expected_file(x))]
        report = "\n".join("  %r (%s): got %r, expected %r" % (x, x.hex(), got, want)
                           for x, got, want in wrong[:10])
        self.assertEqual(len(wrong), 0, "%d of %d values formatted wrongly, the first:\n%s"
                         % (len(wrong), len(values), report))

    def test_random_bit_patterns_over_the_whole_range(self):
        # Every exponent alike: each binade, a decade's third, gets about
        # 50 values; subnormals, the largest doubles and 1e23-like integers
        # beyond 17 digits among them.
        random_ = random.Random(20261215)
        self.assertFormatsMatch([from_bits(random_.getrandbits(64)) for _ in range(100000)])

    def test_random_magnitudes_from_1e_minus_12_to_1e18(self):
        # Where the exponent and fixed-notation switches and the programs'
        # own values lie, 2000 values a decade.
        random_ = random.Random(1215)
        self.assertFormatsMatch([random_.choice((1, -1)) * 10 ** random_.uniform(-12, 18)
                                 for _ in range(60000)])

    def test_near_ties_at_the_sixth_decimal(self):
        # The file's second rounding: a tie there rounds away from zero.
        self.assertFormatsMatch(ties(random.Random(6), None, 6000))

    def test_near_ties_at_the_ninth_significant_digit(self):
        # The console's second rounding, and carries into a new digit that
        # move a value across the switch to exponent notation.
        self.assertFormatsMatch(ties(random.Random(9), 9, 6000))

    def test_near_ties_at_the_seventeenth_significant_digit(self):
        # The first rounding, half away from zero where printf rounds to even.
        self.assertFormatsMatch(ties(random.Random(17), 17, 6000))

    def test_short_binary_fractions(self):
        # k / 2^j with few bits: exact ties at the printed place (1/128 =
        # 0.0078125) and exact expansions shorter than 17 digits.
        random_ = random.Random(2)
        values = [random_.randrange(1, 1 << 40) / 2 ** random_.randrange(1, 40) for _ in range(20000)]
        self.assertFormatsMatch(values + [-x for x in values])

    def test_zeros_powers_of_ten_and_the_extremes(self):
        powers = [nearest_double(Decimal(1).scaleb(n)) for n in range(-20, 24)]
        edges = [0.0, 5e-7, 9.9999999949999e-5, 999999999.5, sys.float_info.max, sys.float_info.min,
                 5e-324] + [p * f for p in powers for f in (1, 0.5, 0.9999999995, 0.99999995)]
        self.assertFormatsMatch([y for x in edges for y in neighbours(x)])


if __name__ == "__main__":
    FORMAT_DOUBLES = sys.argv.pop(1)
    unittest.main()
