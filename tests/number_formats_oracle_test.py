#!/usr/bin/env python3
"""Both number formats against texts worked out with Python's decimal module.

The expected text of a double comes from its exact value (Decimal(float) is
exact), rounded half away from zero to 17 significant digits, then again at
the printed place, and laid out by the format's rules: nothing here is shared
with the formatters under test but the counts (17 digits, the console's
significant digits, the file's decimals), which FORMAT_DOUBLES reports.
Every sample is seeded; each family is large enough that a fault confined to
one decade of magnitudes meets it many times, and the near-ties put the
second rounding to work in every decade from 10^-12 to 10^18.

With --narrowed-window, FORMAT_DOUBLES is a build whose fast paths hand
fewer values next to ties to the digits rule than they must: the near-ties
must then find wrong texts in both formats, which shows that the oracle sees
where the fast paths need the digits rule.

Usage: number_formats_oracle_test.py [--narrowed-window] FORMAT_DOUBLES
(FORMAT_DOUBLES prints "console file" for each double's bits read in hex,
and with --counts "seventeen console_digits file_decimals".)
"""
import math
import random
import struct
import subprocess
import sys
import unittest
from decimal import ROUND_HALF_UP, Context, Decimal

FORMAT_DOUBLES = None
NARROWED_WINDOW = False
# Set from FORMAT_DOUBLES --counts: the digits of the first rounding, the
# console's significant digits and the file's decimals, and the contexts
# that round to them (ROUND_HALF_UP is half away from zero: decimal rounds
# the magnitude).
DIGITS = CONSOLE_DIGITS = FILE_DECIMALS = None
FIRST_ROUNDING = CONSOLE_ROUNDING = None
EXACT = Context(prec=1000, rounding=ROUND_HALF_UP)


def take_counts():
    global DIGITS, CONSOLE_DIGITS, FILE_DECIMALS, FIRST_ROUNDING, CONSOLE_ROUNDING
    counts = subprocess.run([FORMAT_DOUBLES, "--counts"], stdout=subprocess.PIPE, universal_newlines=True,
                            check=True).stdout.split()
    DIGITS, CONSOLE_DIGITS, FILE_DECIMALS = (int(count) for count in counts)
    FIRST_ROUNDING = Context(prec=DIGITS, rounding=ROUND_HALF_UP)
    CONSOLE_ROUNDING = Context(prec=CONSOLE_DIGITS, rounding=ROUND_HALF_UP)


def sign(x):
    # A negative zero has no sign; a negative value that rounds to zero keeps it.
    return "-" if x < 0 else ""


def without_trailing_zeros(text):
    return text.rstrip("0").rstrip(".") if "." in text else text


def expected_file(x):
    """Fixed notation, the file's decimals."""
    digits = FIRST_ROUNDING.plus(Decimal(abs(x)))
    return sign(x) + "{:f}".format(digits.quantize(Decimal(1).scaleb(-FILE_DECIMALS), context=EXACT))


def expected_console(x):
    """General notation, the console's significant digits, exponent as e+000."""
    digits = CONSOLE_ROUNDING.plus(FIRST_ROUNDING.plus(Decimal(abs(x))))
    exponent = digits.adjusted() if digits else 0
    if -4 <= exponent < CONSOLE_DIGITS:
        text = "{:f}".format(digits.quantize(Decimal(1).scaleb(exponent - CONSOLE_DIGITS + 1), context=EXACT))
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
    10^-d, d the file's decimals), at magnitudes spread evenly over the
    decades 10^-12 to 10^18."""
    values = []
    for i in range(count):
        decade = -12 + i % 30
        if digits is None:
            # Halfway between two multiples of 10^-d near 10^decade.
            units = int(random_.uniform(1, 10) * 10 ** (decade + FILE_DECIMALS))
            tie = (Decimal(units) + Decimal("0.5")).scaleb(-FILE_DECIMALS)
        else:
            leading = random_.randrange(10 ** (digits - 1), 10 ** digits)
            tie = (Decimal(leading) + Decimal("0.5")).scaleb(decade - digits + 1)
        values += neighbours(nearest_double(tie))
    return values


def wrongly_formatted(values):
    """(value, texts, expected texts) of every value formatted wrongly."""
    texts = formatted(values)
    if len(texts) != len(values):
        raise AssertionError("%d lines for %d values" % (len(texts), len(values)))
    expected = [(expected_console(x), expected_file(x)) for x in values]
    return [(x, got, want) for x, got, want in zip(values, texts, expected) if got != want]


class AgainstTheDecimalModule(unittest.TestCase):
    def assertFormatsMatch(self, values):
        values = [x for x in values if math.isfinite(x)]
        wrong = wrongly_formatted(values)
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

    def test_near_ties_at_the_last_decimal(self):
        # The file's second rounding: a tie there rounds away from zero.
        self.assertFormatsMatch(ties(random.Random(6), None, 6000))

    def test_near_ties_at_the_last_significant_digit(self):
        # The console's second rounding, and carries into a new digit that
        # move a value across the switch to exponent notation.
        self.assertFormatsMatch(ties(random.Random(9), CONSOLE_DIGITS, 6000))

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


class WithTheWindowNarrowed(unittest.TestCase):
    """The near-ties above, against a build that leaves too few values to
    the digits rule: both formats must come out wrong somewhere."""

    def test_near_ties_find_both_formats_wrong(self):
        values = ties(random.Random(6), None, 6000) + ties(random.Random(9), CONSOLE_DIGITS, 6000)
        wrong = wrongly_formatted(values)
        self.assertTrue(any(got[1] != want[1] for _, got, want in wrong), "no file text wrong")
        self.assertTrue(any(got[0] != want[0] for _, got, want in wrong), "no console text wrong")


if __name__ == "__main__":
    NARROWED_WINDOW = sys.argv[1:2] == ["--narrowed-window"]
    if NARROWED_WINDOW:
        del sys.argv[1]
    FORMAT_DOUBLES = sys.argv[1]
    take_counts()
    suite = WithTheWindowNarrowed if NARROWED_WINDOW else AgainstTheDecimalModule
    result = unittest.TextTestRunner(verbosity=2).run(unittest.defaultTestLoader.loadTestsFromTestCase(suite))
    sys.exit(0 if result.wasSuccessful() else 1)
