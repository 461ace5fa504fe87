/*
 * Splits a double into sign, exponent and fraction bits and writes each by integer arithmetic, so
 * neither printf nor the locale shapes the text.
 */
#include "hex_float.hpp"

#include <cstdint>
#include <cstring>

#include "harness/binary64.hpp"

namespace {

using binary64::exponent_bias;
using binary64::fraction_bits;

// Copies no terminating null, so callers of format_hex_float must rely on the returned length.
char* put_text(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

}  // namespace

std::size_t format_hex_float(double value, char* out) {
  const std::uint64_t bits = binary64::bits_of(value);
  const bool negative = (bits & binary64::sign_bit) != 0;
  const int biased = binary64::biased_exponent(bits & ~binary64::sign_bit);
  const std::uint64_t fraction = bits & binary64::fraction_mask;
  char* p = out;
  if (negative) *p++ = '-';
  if (biased == binary64::special_exponent)
    return static_cast<std::size_t>(put_text(p, fraction == 0 ? "inf" : "nan") - out);

  p = put_text(p, biased == 0 ? "0x0." : "0x1.");
  // Highest four bits first: shifts 48, 44, ... 0 give the 13 digits, trailing zeros included.
  for (int shift = fraction_bits - 4; shift >= 0; shift -= 4) {
    *p++ = "0123456789abcdef"[(fraction >> shift) & 0xf];
  }
  // Zero is written with exponent 0; subnormals with that of the smallest
  // normal, as their leading digit 0 says.
  int exponent = biased == 0 ? (fraction == 0 ? 0 : 1 - exponent_bias) : biased - exponent_bias;
  *p++ = 'p';
  *p++ = exponent < 0 ? '-' : '+';
  if (exponent < 0) exponent = -exponent;
  char digits[4];
  int count = 0;
  // Digits emerge lowest first, 1023 as 3, 2, 0, 1, and are copied out backwards; testing last
  // lets exponent 0 still yield one digit.
  do {
    digits[count++] = static_cast<char>('0' + exponent % 10);
    exponent /= 10;
  } while (exponent != 0);
  while (count > 0) *p++ = digits[--count];
  return static_cast<std::size_t>(p - out);
}
