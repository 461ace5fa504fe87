#include "number_format.hpp"

#include <cmath>
#include <cstring>

#include "decimal17.hpp"

namespace {

constexpr int general_precision = 9;
constexpr int fixed_decimals = 6;

// Rounds digits[0..count-1] half away from zero by the digit that follows
// them. Returns true when the carry runs out of the front: the digits are
// then all zeros and stand for a leading 1.
bool round_half_away(char* digits, int count, char next) {
  if (next < '5') return false;
  int i = count - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i < 0) return true;
  ++digits[i];
  return false;
}

// Infinities and NaN never occur in the programs' tables; they get the
// conventional short texts.
std::size_t format_non_finite(double value, char* out) {
  const char* text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return length;
}

}  // namespace

std::size_t format_general(double value, char* out) {
  if (!std::isfinite(value)) return format_non_finite(value, out);
  char* p = out;
  if (value < 0) *p++ = '-';
  const Decimal17 decimal = to_decimal17(value);
  char digits[general_precision];
  std::memcpy(digits, decimal.digits, general_precision);
  int exponent = decimal.exponent;
  if (round_half_away(digits, general_precision, decimal.digits[general_precision])) {
    digits[0] = '1';
    ++exponent;
  }
  int significant = general_precision;
  while (significant > 1 && digits[significant - 1] == '0') --significant;

  if (exponent >= -4 && exponent < general_precision) {
    if (exponent >= 0) {
      const int integer_digits = exponent + 1;
      std::memcpy(p, digits, static_cast<std::size_t>(integer_digits));
      p += integer_digits;
      if (significant > integer_digits) {
        *p++ = '.';
        const int fraction_digits = significant - integer_digits;
        std::memcpy(p, digits + integer_digits, static_cast<std::size_t>(fraction_digits));
        p += fraction_digits;
      }
    } else {
      *p++ = '0';
      *p++ = '.';
      for (int zeros = -exponent - 1; zeros > 0; --zeros) *p++ = '0';
      std::memcpy(p, digits, static_cast<std::size_t>(significant));
      p += significant;
    }
    return static_cast<std::size_t>(p - out);
  }

  *p++ = digits[0];
  if (significant > 1) {
    *p++ = '.';
    std::memcpy(p, digits + 1, static_cast<std::size_t>(significant - 1));
    p += significant - 1;
  }
  *p++ = 'e';
  *p++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<std::size_t>(p - out);
}

std::size_t format_fixed(double value, char* out) {
  if (!std::isfinite(value)) return format_non_finite(value, out);
  char* p = out;
  if (value < 0) *p++ = '-';
  const Decimal17 decimal = to_decimal17(value);
  // Digit i of decimal stands at the place 10^(exponent - i). The printed
  // places run from 10^top down to 10^-6, with at least the units place.
  const int top = decimal.exponent > 0 ? decimal.exponent : 0;
  const int places = top + 1 + fixed_decimals;
  const auto digit_at = [&decimal](int i) {
    return i >= 0 && i < Decimal17::count ? decimal.digits[i] : '0';
  };
  char digits[max_number_text];
  const int first = decimal.exponent - top;  // the digit index at 10^top
  for (int q = 0; q < places; ++q) digits[q] = digit_at(first + q);
  if (round_half_away(digits, places, digit_at(first + places))) *p++ = '1';
  const int integer_digits = top + 1;
  std::memcpy(p, digits, static_cast<std::size_t>(integer_digits));
  p += integer_digits;
  *p++ = '.';
  std::memcpy(p, digits + integer_digits, fixed_decimals);
  p += fixed_decimals;
  return static_cast<std::size_t>(p - out);
}
