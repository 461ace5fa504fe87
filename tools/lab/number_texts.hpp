#pragma once

#include <cstddef>

// The lab's texts of a double, made as the programs' formats make theirs:
// the first 17 significant digits of the exact binary value rounded half
// away from zero (harness/decimal17.hpp), then rounded half away from zero
// once more at the last printed place (harness/place_rounding.hpp). The same text on every host, with
// no C library's printf in between. A negative zero has no sign; infinities
// and NaN are "inf", "-inf" and "nan". Each writes at most max_number_text
// characters to out and returns how many.
constexpr std::size_t max_lab_number_text = 48;

// "%.*e" with `significant` digits (1 to 17): 1.234e-05, -6.0e+02, 0.00e+00;
// with exponent_digits 3, the exponent as the programs' console writes
// it: 1.234e-005, 1.0e+100 (at least that many digits).
std::size_t format_scientific(double value, int significant, char* out, int exponent_digits = 2);

// "%.*f" with `decimals` decimals (0 to 17) for |value| below 10^20:
// 1.25 -> "1.25", -0.004 with 2 -> "-0.00" (a rounded negative keeps its
// sign). Larger values are written in scientific notation with 17 digits.
std::size_t format_decimals(double value, int decimals, char* out);

// Every one of the 17 significant digits, trailing zeros dropped, in
// fixed notation for 10^-20 <= |value| < 10^20: 0.010471975511965976,
// 0.0025000000000000001, 0.5. The text that names a double exactly enough
// to give it back.
std::size_t format_all_digits(double value, char* out);

// A whole number in superscript digits, for a power: -3 -> "⁻³", 12 -> "¹²".
// NUL-terminated; at most max_superscript_text bytes with the NUL.
constexpr std::size_t max_superscript_text = 32;
void format_superscript(int value, char* out);
