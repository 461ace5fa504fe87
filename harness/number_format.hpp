#pragma once

#include <cstddef>

// The two texts of a double. Both start from its first 17 significant digits
// rounded half away from zero (decimal17.hpp), round those half away from
// zero once more at the last printed place, and never print a sign for a
// negative zero.

// The longest text: a sign, 309 integer digits, the point and 6 decimals.
constexpr std::size_t max_number_text = 317;

// Console: general notation with 9 significant digits, trailing zeros and a
// bare point dropped, exponent from 10^9 up and below 10^-4, as "e+000".
//   0             -> "0"             10000        -> "10000"
//   0.025         -> "0.025"         12345678.25  -> "12345678.3"
//   1.000000005   -> "1.00000001"    9.9999999996 -> "10"
//   0.0001        -> "0.0001"        0.00001      -> "1e-005"
//   999999999.5   -> "1e+009"        1.25e12      -> "1.25e+012"
// Writes at most max_number_text characters to out; returns how many.
std::size_t format_general(double value, char* out);

// File: fixed notation with 6 decimals, at least one integer digit; a
// negative value that rounds to zero keeps its sign.
//   0             -> "0.000000"      -104.7197551 -> "-104.719755"
//   0.0078125     -> "0.007813"      0.1234565    -> "0.123457"
//   -1e-9         -> "-0.000000"     1e23 -> "99999999999999992000000.000000"
// Writes at most max_number_text characters to out; returns how many.
std::size_t format_fixed(double value, char* out);

// The same text, written so that it ends just before `end` (a right-adjusted
// field needs no copy); returns where it starts, at most max_number_text
// characters before end.
char* format_fixed_ending_at(double value, char* end);
