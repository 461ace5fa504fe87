#pragma once

#include <cstdint>

// A printed decimal held against a double exactly, in integers: whether the
// text is a correct rounding of the double at its last place, or reads back
// as it (lies within the double's rounding interval). No conversion to
// double is involved, so no rounding of the comparison itself.

// The digits of a decimal as an unsigned integer of up to 3200 bits: room
// for 42 digits times 10^308, or a double's 54 bits times 5^366 and 2^1340.
struct BigUnsigned {
  static constexpr int capacity = 100;  // 32-bit limbs
  std::uint32_t limb[capacity];
  int size = 0;  // limbs in use; no leading zero limb
  bool overflow = false;

  static BigUnsigned of(std::uint64_t value);
  void multiply(std::uint32_t factor);
  void add(std::uint32_t term);
  void subtract(std::uint32_t term);  // the value must be at least `term`
  void multiply_by_power_of_5(int n);
  void shift_left(int bits);
  bool is_zero() const { return size == 0; }
};

// The decimal digits * 10^place against mantissa * 2^exponent, both
// magnitudes: -1, 0 or 1 as the decimal is below, equal to or above. The
// comparison gives 2 when the numbers are too large to hold (never for the
// fields of a table and the doubles).
int compare_decimal_binary(const BigUnsigned& digits, int place, std::uint64_t mantissa, int exponent);

// A decimal number's text read exactly: every significant digit (at most
// 42), the place of the last printed one, and the sign. False when the text
// is no plain decimal number or holds more digits.
struct ExactDecimal {
  BigUnsigned digits;
  int place = 0;
  int significant = 0;  // printed from the first nonzero digit on
  bool negative = false;
};
bool read_exact_decimal(const char* begin, const char* end, ExactDecimal& decimal);

// How a printed decimal relates to a finite double x.
//   rounded_once: digits * 10^place is within half a unit of 10^unit_place
//     of x (ties either way): x's exact value rounded once at that place.
//   reads_back: the decimal lies in x's rounding interval, so a correctly
//     rounded reading gives x (ties to the even significand).
bool rounded_once(const ExactDecimal& decimal, int unit_place, double x);
bool reads_back(const ExactDecimal& decimal, double x);
