#pragma once

#include <cstddef>

// A double's bits as a hexadecimal float, the same text on every C library:
// sign, "0x1." or "0x0." (zero and subnormals), all 13 hexadecimal digits of
// the fraction, "p" and the binary exponent with its sign.
//   1.0     -> "0x1.0000000000000p+0"    -0.0   -> "-0x0.0000000000000p+0"
//   0.1     -> "0x1.999999999999ap-4"    2^-1074 -> "0x0.0000000000001p-1022"
//   DBL_MAX -> "0x1.fffffffffffffp+1023"
// Infinities and NaN: "inf", "-inf", "nan", "-nan".
constexpr std::size_t max_hex_float_text = 24;

// Writes at most max_hex_float_text characters to out; returns how many.
std::size_t format_hex_float(double value, char* out);
