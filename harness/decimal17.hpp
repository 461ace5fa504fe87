#pragma once

// The first 17 significant digits of a double's exact binary value, rounded
// half away from zero at the 17th:
//   0.1                    -> 10000000000000001, exponent -1
//   10000000000.0078125    -> 10000000000007813, exponent 10 (an exact tie)
//   2^-25 = 2.98023223876953125e-8 -> 29802322387695313, exponent -8
// The value is digits[0].digits[1]...digits[16] x 10^exponent; zero has
// exponent 0. The sign is not part of it.
struct Decimal17 {
  static constexpr int count = 17;
  char digits[count];  // ASCII '0'..'9'
  int exponent;
};

// value must be finite.
Decimal17 to_decimal17(double value);
