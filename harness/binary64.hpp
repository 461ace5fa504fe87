#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

// The bits of an IEEE 754 binary64 double, for the code that reads them:
// a sign bit, 11 bits of biased exponent, 52 bits of fraction. A finite
// value is significand * 2^(biased - significand_bias), where the
// significand is the fraction with the hidden bit set for normal numbers
// (biased 1 to 2046), and the fraction alone with biased taken as 1 for
// zero and the subnormals (biased 0). Biased 2047 holds the infinities and
// NaN.
namespace binary64 {

constexpr int fraction_bits = 52;
constexpr int exponent_bias = 1023;
constexpr int special_exponent = 0x7ff;
constexpr int significand_bias = exponent_bias + fraction_bits;
constexpr std::uint64_t fraction_mask = (std::uint64_t{1} << fraction_bits) - 1;
constexpr std::uint64_t hidden_bit = std::uint64_t{1} << fraction_bits;
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;

static_assert(std::numeric_limits<double>::is_iec559 &&
                  std::numeric_limits<double>::digits == fraction_bits + 1 &&
                  std::numeric_limits<double>::max_exponent == exponent_bias + 1,
              "double is IEEE 754 binary64");

inline std::uint64_t bits_of(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The biased exponent of a value without its sign bit.
constexpr int biased_exponent(std::uint64_t magnitude_bits) {
  return static_cast<int>(magnitude_bits >> fraction_bits);
}

// 2^k, exactly.
// requires -1022 <= k <= 1023 (the normal doubles' exponents)
inline double power_of_two(int k) {
  const std::uint64_t bits = static_cast<std::uint64_t>(k + exponent_bias) << fraction_bits;
  double p;
  std::memcpy(&p, &bits, sizeof p);
  return p;
}

// The nearest whole number to t, ties to even (the hardware's rounding):
// adding 1.5 2^52 leaves no fraction bits.
// requires |t| < 2^51
inline double nearest_whole(double t) {
  constexpr double shifter = 0x1.8p52;
  return (t + shifter) - shifter;
}

}  // namespace binary64
