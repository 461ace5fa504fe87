#pragma once

// A decimal number as a typed system writes it ("0.15", "2", "1e-3",
// "6.283185307179586") read to the double nearest its exact value, ties to
// the even significand. The text is held as an integer exactly
// (tools/check/exact_decimal.hpp) and the double found by exact comparisons
// alone, so the result is the same on every host and C library.
enum class DecimalLiteral {
  read,
  not_a_number,     // no plain decimal: digits, an optional point and
                    // fraction, an optional exponent
  too_many_digits,  // more than max_literal_digits significant digits
  too_large,        // rounds beyond the largest double
};

constexpr int max_literal_digits = 42;

// Reads the whole of [begin, end), which holds no sign: the value is
// positive or zero.
DecimalLiteral read_decimal_literal(const char* begin, const char* end, double& value);
