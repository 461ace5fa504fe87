#include "decimal17.hpp"

#include <cassert>
#include <charconv>
#include <cmath>

#include "binary64.hpp"
#include "powers.hpp"
#include "wide_product.hpp"

namespace {

constexpr std::uint64_t pow10_17 = pow10(Decimal17::digits);

static_assert(pow5(PowersOf5::max) < UINT64_C(1) << 63, "a 53-bit m times 5^q stays below 2^116");

// Bits [shift, shift + 64) of a * b, and whether bit shift - 1 is set:
// the integer part of a * b / 2^shift and whether its fraction is >= 1/2.
struct Scaled {
  std::uint64_t integer;
  bool half_or_more;
};

// 0 < shift < 64. The caller's a * b is below 2^53 * 5^27 < 2^116 and its
// integer part at least 10^16 > 2^53, so shift is at most 62.
Scaled multiply_shift(std::uint64_t a, std::uint64_t b, int shift) {
  assert(shift > 0 && shift < 64);
  const WideProduct product = wide_product(a, b);
  return {(product.low >> shift) | (product.high << (64 - shift)), ((product.low >> (shift - 1)) & 1) != 0};
}

// Exact in integers for values from about 10^-11 up to 10^17 (all that the
// programs print): m * 2^k * 10^q = m * 5^q * 2^(k + q) with 5^q below
// 2^64, and the product rounded at the binary point. m is below 2^53 and
// need not be odd. Returns false outside that range.
bool scale_exactly(std::uint64_t m, int k, int exponent, std::uint64_t& significand) {
  const int q = Decimal17::digits - 1 - exponent;
  if (q < 0 || q > PowersOf5::max) return false;
  const int shift = -(k + q);
  // With the exponent right or one too low the scaled value lies in
  // [10^16, 10^18), below 2^64.
  if (shift <= 0) {
    significand = (m * pow5(q)) << -shift;
    return true;
  }
  const Scaled scaled = multiply_shift(m, pow5(q), shift);
  significand = scaled.integer + (scaled.half_or_more ? 1 : 0);
  return true;
}

// Beyond the integer range, through the library's exact conversion. It
// rounds ties to even where the digits rule rounds them away from zero, but
// no double out there is a tie at the 17th digit. A double m * 2^-j (m odd,
// j > 0) expands exactly to (m * 5^j) * 10^-j, whose digits are those of
// m * 5^j, the last a 5: a tie exactly when m * 5^j has 18 digits. With
// m < 2^53 that needs 5^j > 10^17 / 2^53, so j >= 2, and 5^j < 10^18, so
// j <= 25: every tie lies between 2^-25 (about 3.0e-8) and (2^53 - 1) / 4
// (about 2.3e15). An integer tie would have an odd part of 18 digits, more
// than 53 bits hold.
//
// Kept out of line and apart: inlined, its buffer and the library call
// would give every conversion a stack frame that only these values need.
#if defined(__GNUC__)
__attribute__((noinline, cold))
#elif defined(_MSC_VER)
__declspec(noinline)
#endif
Decimal17 convert_by_library(double magnitude) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, magnitude,
                                 std::chars_format::scientific, Decimal17::digits - 1);
  assert(end.ec == std::errc());
  Decimal17 result{static_cast<std::uint64_t>(text[0] - '0'), 0};
  const char* p = text + 2;
  for (; *p != 'e'; ++p) result.significand = result.significand * 10 + (*p - '0');
  std::from_chars(p + 2, end.ptr, result.exponent);
  if (p[1] == '-') result.exponent = -result.exponent;
  return result;
}

}  // namespace

Decimal17 to_decimal17(double value) {
  const std::uint64_t bits = binary64::bits_of(value) & ~binary64::sign_bit;
  const int biased = binary64::biased_exponent(bits);
  if (biased == binary64::special_exponent) return {0, 0};
  if (biased != 0) {
    const std::uint64_t m = (bits & binary64::fraction_mask) | binary64::hidden_bit;
    const int k = biased - binary64::significand_bias;
    // 2^top <= value < 2^(top + 1), and floor(n * log10(2)) is
    // (n * 78913) >> 18 for 0 <= n <= 1650: the decimal exponent is
    // floor(top * log10(2)) or the next.
    const int top = biased - binary64::exponent_bias;
    const int guess = top >= 0 ? (top * 78913) >> 18 : -(((-top) * 78913) >> 18) - 1;
    std::uint64_t significand;
    if (scale_exactly(m, k, guess, significand)) {
      if (significand < pow10_17) return {significand, guess};
      // The guess was one too low. The next is right, and its 17 digits do
      // not round up to 10^17: of the doubles in this range, the one nearest
      // below each power of ten lies more than half a unit of the 17th digit
      // below it.
      if (scale_exactly(m, k, guess + 1, significand)) {
        assert(significand < pow10_17);
        return {significand, guess + 1};
      }
    }
  }
  if (bits == 0) return {0, 0};
  return convert_by_library(std::fabs(value));
}
