/*
 * Writes doubles as decimal text by way of a digit string with a decimal exponent. A finite value
 * becomes a Decimal17, is rounded where the format asks for it, is unpacked into Digits and is
 * then laid out in scientific or fixed notation; infinities and NaN branch off before that. The
 * functions that return a length write no NUL, so a caller wanting a C string must add it.
 */
#include "number_texts.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "harness/decimal17.hpp"
#include "harness/place_rounding.hpp"

namespace {

// value = 0 or d[0].d[1]d[2]... x 10^exponent, count digits.
struct Digits {
  char d[Decimal17::digits + 1];
  int count;
  int exponent;
  bool negative;
};

// Fills from the right, as % 10 yields the last digit first. Zero gets exponent 0, so it prints as
// a plain 0.
Digits digits_of(double value) {
  const Decimal17 decimal = to_decimal17(value);
  Digits digits{};
  digits.negative = std::signbit(value) && value != 0;
  std::uint64_t significand = decimal.significand;
  for (int i = Decimal17::digits - 1; i >= 0; --i) {
    digits.d[i] = static_cast<char>('0' + significand % 10);
    significand /= 10;
  }
  digits.count = Decimal17::digits;
  digits.exponent = decimal.significand == 0 ? 0 : decimal.exponent;
  return digits;
}

// The first digit is the leading one, so it is 0 only when the whole value is.
bool is_zero(const Digits& digits) { return digits.d[0] == '0'; }

// The digits a rounding kept (place_rounding.hpp) in the form above; a
// zero as the one digit 0.
Digits placed(const PlacedDigits& rounded, bool negative) {
  Digits digits{};
  digits.negative = negative;
  std::uint64_t rest = rounded.digits;
  char reversed[Decimal17::digits + 1];
  int count = 0;
  // Runs at least once, so that a zero still yields one digit.
  do {
    reversed[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  for (int i = 0; i < count; ++i) digits.d[i] = reversed[count - 1 - i];
  digits.count = count;
  // `place` is the power of ten of the last digit: digits 125 at place -2 give exponent 0, that is
  // 1.25.
  digits.exponent = rounded.digits == 0 ? 0 : rounded.place + count - 1;
  return digits;
}

// Positions outside the kept digits read as 0, which pads both ends: 0.05 has exponent -2, so its
// first decimal asks for index -1.
char digit_at(const Digits& digits, int i) { return i >= 0 && i < digits.count ? digits.d[i] : '0'; }

// NaN is tested first, because its comparison with 0 is false and it would otherwise come out as
// "inf".
std::size_t special(double value, char* out) {
  const char* text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
  std::memcpy(out, text, std::strlen(text));
  return std::strlen(text);
}

// Fixed notation of the digits, `decimals` after the point.
std::size_t write_fixed(const Digits& digits, int decimals, bool keep_sign, char* out) {
  char* p = out;
  if (digits.negative && keep_sign) *p++ = '-';
  const int integer_digits = digits.exponent >= 0 ? digits.exponent + 1 : 1;
  for (int i = 0; i < integer_digits; ++i) *p++ = digits.exponent >= 0 ? digit_at(digits, i) : '0';
  if (decimals > 0) *p++ = '.';
  for (int place = 1; place <= decimals; ++place) *p++ = digit_at(digits, digits.exponent + place);
  return static_cast<std::size_t>(p - out);
}

}  // namespace

std::size_t format_scientific(double value, int significant, char* out, int exponent_digits) {
  if (!std::isfinite(value)) return special(value, out);
  // Rounding comes before the exponent is read, so a carry moves it: 9.96 to two digits becomes
  // 1.0e+01.
  const Digits digits =
      placed(round_to_significant(to_decimal17(value), significant), std::signbit(value) && value != 0);
  char* p = out;
  if (digits.negative && !is_zero(digits)) *p++ = '-';
  *p++ = digit_at(digits, 0);
  if (significant > 1) *p++ = '.';
  for (int i = 1; i < significant; ++i) *p++ = digit_at(digits, i);
  const int exponent = is_zero(digits) ? 0 : digits.exponent;
  *p++ = 'e';
  *p++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude >= 100 || exponent_digits >= 3) *p++ = static_cast<char>('0' + magnitude / 100);
  *p++ = static_cast<char>('0' + magnitude / 10 % 10);
  *p++ = static_cast<char>('0' + magnitude % 10);
  return static_cast<std::size_t>(p - out);
}

std::size_t format_decimals(double value, int decimals, char* out) {
  if (!std::isfinite(value)) return special(value, out);
  // The limit bounds the fixed form to a sign, 20 integer digits, the point and 17 decimals, 39
  // characters in all.
  if (std::fabs(value) >= 1e20) return format_scientific(value, Decimal17::digits, out);
  const Digits digits =
      placed(round_at_place(to_decimal17(value), -decimals), std::signbit(value) && value != 0);
  // A negative value that rounds to zero keeps its sign; a zero has none.
  return write_fixed(digits, decimals, value != 0, out);
}

std::size_t format_all_digits(double value, char* out) {
  if (!std::isfinite(value)) return special(value, out);
  const Digits digits = digits_of(value);
  if (!is_zero(digits) && (digits.exponent < -20 || digits.exponent >= 20))
    return format_scientific(value, Decimal17::digits, out);
  // Stops at the first digit, so zero keeps its "0".
  int last = digits.count - 1;
  while (last > 0 && digits.d[last] == '0') --last;
  // For 2500 the last nonzero digit is index 1 and the exponent 3, so no decimals are needed and
  // write_fixed supplies the two zeros.
  const int decimals = last - digits.exponent > 0 ? last - digits.exponent : 0;
  return write_fixed(digits, decimals, true, out);
}

void format_superscript(int value, char* out) {
  static const char* const digits[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  char plain[16];
  std::snprintf(plain, sizeof plain, "%d", value);
  // strcat appends at the existing NUL, so the text must start out empty.
  out[0] = '\0';
  for (const char* c = plain; *c != '\0'; ++c) std::strcat(out, *c == '-' ? "⁻" : digits[*c - '0']);
}
