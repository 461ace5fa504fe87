#pragma once

#include <cstdint>

// The first 17 significant digits of a double's exact binary value, rounded
// half away from zero at the 17th, as an integer and a decimal exponent:
// value = significand x 10^(exponent - 16), 10^16 <= significand < 10^17.
//   0.1                 -> 10000000000000001, exponent -1
//   10000000000.0078125 -> 10000000000007813, exponent 10 (an exact tie)
//   2^-25 = 2.98023223876953125e-8 -> 29802322387695313, exponent -8
// Zero has significand 0 and exponent 0. The sign is not part of it.
// Infinities and NaN have no digits: significand and exponent are 0.
struct Decimal17 {
  static constexpr int digits = 17;
  std::uint64_t significand;
  int exponent;
};

Decimal17 to_decimal17(double value);
