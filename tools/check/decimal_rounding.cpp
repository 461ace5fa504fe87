/*
 * Rounds doubles to decimal values and writes those values as text. The rounding functions go
 * through to_decimal17 first and round its digits a second time, then pass the result to
 * normalised, so that equal numbers have equal members. nearest_double goes the other way, from
 * decimal to double, and format_decimal lays out the digits. Values that are not finite travel as
 * a DecimalValue with finite false, which a caller has to test before using the digits.
 */
#include "decimal_rounding.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "harness/decimal17.hpp"
#include "harness/place_rounding.hpp"
#include "harness/powers.hpp"

namespace {

constexpr DecimalValue not_finite = {0, 0, false, false};

}  // namespace

DecimalValue normalised(std::uint64_t digits, int exponent, bool negative) {
  // Zero must leave here: 0 % 10 is 0, so the loop below would never end.
  if (digits == 0) return {0, 0, negative, true};
  // Each zero removed raises the exponent, keeping the value: 1500 with exponent -3 becomes 15
  // with exponent -1.
  while (digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  return {digits, exponent, negative, true};
}

int leading_exponent(std::uint64_t digits, int exponent) {
  int count = 1;
  // 1234 with exponent -2 is 12.34: four digits, so the leading one stands at -2 + 4 - 1 = 1.
  for (; digits >= 10; digits /= 10) ++count;
  return exponent + count - 1;
}

DecimalValue round_at_place(double value, int place) {
  if (!std::isfinite(value)) return not_finite;
  const PlacedDigits rounded = round_at_place(to_decimal17(value), place);
  // The sign comes from the value before rounding; -0.0 < 0 is false, so a negative zero gets
  // none.
  return normalised(rounded.digits, rounded.place, value < 0);
}

DecimalValue round_to_significant(double value, int significant, int* last_place) {
  if (!std::isfinite(value)) return not_finite;
  const Decimal17 decimal = to_decimal17(value);
  const bool negative = value < 0;
  if (decimal.significand == 0) {
    // Zero counts as having its leading digit at 10^0, so 9 significant digits end at 10^-8.
    if (last_place) *last_place = 1 - significant;
    return normalised(0, 0, negative);
  }
  const PlacedDigits rounded = round_to_significant(decimal, significant);
  // Beyond 17 digits the rest are zeros: the last place printed lies below
  // the last digit held.
  const int kept = significant < Decimal17::digits ? significant : Decimal17::digits;
  // With 9 digits the two corrections cancel and this is rounded.place; with 20 digits, 17 are
  // held and the place is rounded.place + 16 - 19, three lower.
  if (last_place) *last_place = rounded.place + kept - 1 - (significant - 1);
  return normalised(rounded.digits, rounded.place, negative);
}

double nearest_double(const DecimalValue& value) {
  if (!value.finite) return std::nan("");
  const double sign = value.negative ? -1.0 : 1.0;
  if (value.digits == 0) return sign * 0.0;
  // Up to 15 digits and a power of ten up to 10^22 are exact doubles, so
  // one multiplication or division rounds once, correctly.
  constexpr double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (value.digits < powers_of_10.value[15] && value.exponent >= -22 && value.exponent <= 22) {
    const double digits = static_cast<double>(static_cast<std::int64_t>(value.digits));
    const double scaled = value.exponent < 0 ? digits / exact_powers[-value.exponent]
                                              : digits * exact_powers[value.exponent];
    return sign * scaled;
  }
  // Otherwise the C library's conversion, correctly rounded too.
  char text[48];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(value.digits), value.exponent);
  return sign * std::strtod(text, nullptr);
}

// Returns the length. Not all branches end the text with a null character, so callers must go by
// that length.
std::size_t format_decimal(const DecimalValue& decimal, char* out) {
  char* p = out;
  if (!decimal.finite) {
    std::memcpy(p, "nan", 3);
    return 3;
  }
  if (decimal.negative) *p++ = '-';
  char digits[24];
  const int count = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(decimal.digits));
  // Digits 12345 with exponent -2 give 3, hence "123.45"; zero or less means that the number is
  // below 1.
  const int point = count + decimal.exponent;  // digits before the point
  if (decimal.digits == 0) {
    *p++ = '0';
  } else if (decimal.exponent >= 0 && point <= 21) {
    std::memcpy(p, digits, static_cast<std::size_t>(count));
    p += count;
    for (int i = 0; i < decimal.exponent; ++i) *p++ = '0';
  } else if (point > 0 && decimal.exponent < 0) {
    std::memcpy(p, digits, static_cast<std::size_t>(point));
    p += point;
    *p++ = '.';
    std::memcpy(p, digits + point, static_cast<std::size_t>(count - point));
    p += count - point;
  } else if (point <= 0 && point > -6) {
    *p++ = '0';
    *p++ = '.';
    // 15 with exponent -4 has point -2, so two zeros follow the point: "0.0015".
    for (int i = 0; i < -point; ++i) *p++ = '0';
    std::memcpy(p, digits, static_cast<std::size_t>(count));
    p += count;
  } else {
    *p++ = digits[0];
    if (count > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, static_cast<std::size_t>(count - 1));
      p += count - 1;
    }
    p += std::snprintf(p, 8, "e%d", point - 1);
  }
  return static_cast<std::size_t>(p - out);
}

std::size_t format_decimal17(double value, char* out) {
  if (!std::isfinite(value)) {
    const char* text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    std::memcpy(out, text, std::strlen(text));
    return std::strlen(text);
  }
  return format_decimal(round_to_significant(value, Decimal17::digits), out);
}
