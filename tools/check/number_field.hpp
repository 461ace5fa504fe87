#pragma once

#include <cstdint>

// One number of a table as it is printed: decimal (plain or with an
// exponent) or a hexadecimal float (the form `slopes-runs states` prints).
struct Field {
  // Decimal: the printed digits from the first nonzero one, as an integer
  // (the first 19 of them if there are more), and the place of the last
  // digit kept: the value is digits * 10^place. Hexadecimal: the bits of
  // the double, exactly.
  std::uint64_t digits;
  std::int32_t place;
  // Decimal digits printed after the point (plain notation only).
  std::uint16_t decimals;
  // Digits printed from the first nonzero one on, trailing zeros
  // included (0 for a zero); at most 255 counted.
  std::uint8_t significant;
  std::uint8_t flags;

  static constexpr std::uint8_t negative = 1;      // printed with a minus sign
  static constexpr std::uint8_t hexadecimal = 2;   // a hexadecimal float
  static constexpr std::uint8_t with_exponent = 4; // decimal with e+XX
  // More than 19 significant digits, not all zeros after the 19th: digits
  // and place hold the first 19 only.
  static constexpr std::uint8_t truncated = 8;
  static constexpr std::uint8_t point = 16;  // written with a decimal point

  bool is(std::uint8_t flag) const { return (flags & flag) != 0; }
};

enum class FieldError {
  none,
  not_a_number,   // text
  not_finite,     // nan, inf, infinity
  out_of_range,   // a decimal exponent beyond doubles' range, or a hex
                  // float that is no double
};

// Reads the whole of [begin, end) as one number.
FieldError read_field(const char* begin, const char* end, Field& field);

// Whether the text starts as a number would (a sign, a digit, a point, or
// nan/inf): a line that does is a row, one that does not is text.
bool starts_like_number(const char* begin, const char* end);

// -1, 0 or 1 as a is below, equal to or above b in value; both decimal or
// both hexadecimal.
int compare_fields(const Field& a, const Field& b);

// The field's value as the nearest double (for plots and the learner's
// rounded states; hexadecimal fields exactly).
double field_value(const Field& field);
