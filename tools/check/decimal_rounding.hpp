#pragma once

#include <cstddef>
#include <cstdint>

// A double as a table prints it at any number of digits, by the one rule of
// the programs' formats (harness/number_format.hpp): the first 17
// significant digits rounded half away from zero (harness/decimal17.hpp),
// then half away from zero at the last printed place
// (harness/place_rounding.hpp). The programs print 9
// significant digits or 6 decimals; a learner's table may print any.

// digits * 10^exponent, with `negative` as a table prints the sign: a
// negative value that rounds to zero keeps it, a negative zero has none.
// Normalised: no trailing zero in digits, and zero has exponent 0, so that
// two equal numbers are equal members.
struct DecimalValue {
  std::uint64_t digits;
  int exponent;
  bool negative;
  bool finite;
};

// Fixed notation: rounded at 10^place (6 decimals: place -6).
DecimalValue round_at_place(double value, int place);

// Rounded to `significant` significant digits (at least 1); the place of
// its last digit goes to *last_place when given.
DecimalValue round_to_significant(double value, int significant, int* last_place = nullptr);

// The double nearest a decimal value (for the learner's rounded states).
double nearest_double(const DecimalValue& value);

// The decimal exponent of the leading digit of digits * 10^exponent;
// digits nonzero.
int leading_exponent(std::uint64_t digits, int exponent);

// Strips trailing zeros: the normal form above.
DecimalValue normalised(std::uint64_t digits, int exponent, bool negative);

// A decimal value's text: plain from 10^-6 to 10^21, otherwise with an
// exponent ("1.5e-7"); every digit it has, and no more.
constexpr std::size_t max_decimal_text = 32;
std::size_t format_decimal(const DecimalValue& value, char* out);

// 17 significant digits, enough to name a double: "0.010471975511965976".
std::size_t format_decimal17(double value, char* out);
