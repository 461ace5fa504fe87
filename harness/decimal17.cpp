#include "decimal17.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint64_t pow10_17 = UINT64_C(100000000000000000);

struct PowersOf5 {
  // 5^27 is the largest below 2^64.
  static constexpr int max = 27;
  std::uint64_t value[max + 1];
  constexpr PowersOf5() : value() {
    value[0] = 1;
    for (int j = 1; j <= max; ++j) value[j] = value[j - 1] * 5;
  }
};
constexpr PowersOf5 powers_of_5;

constexpr std::uint64_t pow5(int j) { return powers_of_5.value[j]; }

struct Binary {
  std::uint64_t m;  // odd, or 0
  int k;            // value = m * 2^k
};

Binary decompose(double magnitude) {
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52) & 0x7ff;
  Binary b{bits & ((UINT64_C(1) << 52) - 1), -1074};
  if (biased != 0) {
    b.m |= UINT64_C(1) << 52;
    b.k = biased - 1075;
  }
  if (b.m == 0) return b;
  const int trailing_zeros = __builtin_ctzll(b.m);
  b.m >>= trailing_zeros;
  b.k += trailing_zeros;
  return b;
}

// Bits [shift, shift + 64) of a * b, and whether bit shift - 1 is set:
// the integer part of a * b / 2^shift and whether its fraction is >= 1/2.
struct Scaled {
  std::uint64_t integer;
  bool half_or_more;
};

// DECIMAL17_PORTABLE_MULTIPLY tests, on a 64-bit build, the path that
// 32-bit targets take.
#if defined(__SIZEOF_INT128__) && !defined(DECIMAL17_PORTABLE_MULTIPLY)
#define DECIMAL17_INT128 1
__extension__ typedef unsigned __int128 uint128;
#endif

Scaled multiply_shift(std::uint64_t a, std::uint64_t b, int shift) {
#if defined(DECIMAL17_INT128)
  const uint128 product = static_cast<uint128>(a) * b;
  if (shift == 0) return {static_cast<std::uint64_t>(product), false};
  return {static_cast<std::uint64_t>(product >> shift), ((product >> (shift - 1)) & 1) != 0};
#else
  const std::uint64_t a_lo = a & 0xffffffff, a_hi = a >> 32;
  const std::uint64_t b_lo = b & 0xffffffff, b_hi = b >> 32;
  const std::uint64_t lo_lo = a_lo * b_lo, hi_lo = a_hi * b_lo;
  const std::uint64_t lo_hi = a_lo * b_hi, hi_hi = a_hi * b_hi;
  const std::uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xffffffff) + (lo_hi & 0xffffffff);
  const std::uint64_t lo = (middle << 32) | (lo_lo & 0xffffffff);
  const std::uint64_t hi = hi_hi + (hi_lo >> 32) + (lo_hi >> 32) + (middle >> 32);
  const auto bit = [&](int i) { return ((i < 64 ? lo >> i : hi >> (i - 64)) & 1) != 0; };
  if (shift == 0) return {lo, false};
  const std::uint64_t integer = shift < 64 ? (lo >> shift) | (hi << (64 - shift)) : hi >> (shift - 64);
  return {integer, bit(shift - 1)};
#endif
}

// Exact in integers for values from about 10^-11 up to 10^17 (all that the
// programs print): m * 2^k * 10^q = m * 5^q * 2^(k + q) with 5^q below
// 2^64, and the product rounded at the binary point. m need not be odd.
// Returns false outside that range.
bool scale_exactly(std::uint64_t m, int k, int exponent, std::uint64_t& significand) {
  const int q = Decimal17::digits - 1 - exponent;
  if (q < 0 || q > PowersOf5::max) return false;
  const int shift = -(k + q);
  // With the exponent right or one too low the scaled value is below
  // 10^18 < 2^64, so an integer result fits in 64 bits; m * 5^q is below
  // 2^116, so the product fits in 128.
  if (shift <= 0) {
    significand = (m * pow5(q)) << -shift;
    return true;
  }
  const Scaled scaled = multiply_shift(m, pow5(q), shift);
  significand = scaled.integer + (scaled.half_or_more ? 1 : 0);
  return true;
}

// A double m * 2^k (m odd) with k < 0 has the exact decimal expansion
// (m * 5^-k) * 10^k, and m * 5^-k is odd, so that expansion has exactly as
// many significant digits as m * 5^-k has digits, the last of them a 5.
// The 17-digit rounding is therefore a tie exactly when m * 5^-k has 18
// digits, which needs 5^-k < 10^18, i.e. -k <= 25. For k >= 0 the value is an
// integer with fewer than 18 significant digits or without a final 5.
bool is_tie_at_17_digits(Binary b) {
  if (b.k >= 0 || b.k < -25) return false;
  const std::uint64_t p = pow5(-b.k);
  return (pow10_17 + p - 1) / p <= b.m && b.m <= (10 * pow10_17 - 1) / p;
}

// Any finite double through the library's exact conversion, which rounds
// ties to even: a tie is found beforehand and rounded away from zero.
Decimal17 convert_by_library(double magnitude, Binary b) {
  const bool tie = is_tie_at_17_digits(b);
  const int precision = Decimal17::digits - 1 + (tie ? 1 : 0);
  char text[40];
  const auto end = std::to_chars(text, text + sizeof text, magnitude,
                                 std::chars_format::scientific, precision);
  Decimal17 result{static_cast<std::uint64_t>(text[0] - '0'), 0};
  const char* p = text + 2;
  for (; *p != 'e'; ++p) result.significand = result.significand * 10 + (*p - '0');
  std::from_chars(p + 2, end.ptr, result.exponent);
  if (p[1] == '-') result.exponent = -result.exponent;
  if (tie) result.significand = result.significand / 10 + 1;  // the 18th digit is the 5
  if (result.significand == pow10_17) {
    result.significand /= 10;
    ++result.exponent;
  }
  return result;
}

}  // namespace

Decimal17 to_decimal17(double value) {
  const double magnitude = std::fabs(value);
  std::uint64_t bits;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int biased = static_cast<int>(bits >> 52);
  if (biased != 0) {
    const std::uint64_t m = (bits & ((UINT64_C(1) << 52) - 1)) | UINT64_C(1) << 52;
    const int k = biased - 1075;
    // 2^top <= value < 2^(top + 1), and floor(n * log10(2)) is
    // (n * 78913) >> 18 for 0 <= n <= 1650: the decimal exponent is
    // floor(top * log10(2)) or the next.
    const int top = biased - 1023;
    const int guess = top >= 0 ? (top * 78913) >> 18 : -(((-top) * 78913) >> 18) - 1;
    std::uint64_t significand;
    if (scale_exactly(m, k, guess, significand)) {
      if (significand < pow10_17) return {significand, guess};
      if (scale_exactly(m, k, guess + 1, significand)) {
        if (significand < pow10_17) return {significand, guess + 1};
        return {pow10_17 / 10, guess + 2};  // rounded up to a power of ten
      }
    }
  }
  const Binary b = decompose(magnitude);
  if (b.m == 0) return {0, 0};
  return convert_by_library(magnitude, b);
}
