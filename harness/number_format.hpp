#pragma once

#include <cstddef>
#include <limits>

// The two texts of a double. Both start from its first 17 significant digits
// rounded half away from zero (decimal17.hpp), round those half away from
// zero once more at the last printed place (place_rounding.hpp), and never
// print a sign for a negative zero. The rows they stand in are
// row_format.hpp's.

// The file's digits after the point, and the console's significant digits.
constexpr int file_decimals = 6;
constexpr int console_precision = 9;

// The longest texts: in the file a sign, the integer digits of the largest
// double, the point and the decimals; on the console a sign, the digits, the
// point and "e+308" (the fixed notation's longest, "-0.000" and the digits,
// is one shorter).
constexpr std::size_t max_file_text =
    1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 + file_decimals;
constexpr std::size_t max_console_text = 1 + console_precision + 1 + 5;
constexpr std::size_t max_number_text = max_file_text > max_console_text ? max_file_text : max_console_text;

// Console: general notation with 9 significant digits, trailing zeros and a
// bare point dropped, exponent from 10^9 up and below 10^-4, as "e+000".
//   0             -> "0"             10000        -> "10000"
//   0.025         -> "0.025"         12345678.25  -> "12345678.3"
//   1.000000005   -> "1.00000001"    9.9999999996 -> "10"
//   0.0001        -> "0.0001"        0.00001      -> "1e-005"
//   999999999.5   -> "1e+009"        1.25e12      -> "1.25e+012"
// Writes the text to out, and may write blanks after it up to
// max_console_text characters (the padding of a left-adjusted field, or part
// of it); returns the text's length.
std::size_t format_general(double value, char* out);

// File: fixed notation with 6 decimals, at least one integer digit; a
// negative value that rounds to zero keeps its sign. The text is written so
// that it ends just before `end` (a right-adjusted field needs no copy);
// returns where it starts, at most max_file_text characters before end. A
// text below 10^6 in magnitude may have blanks written in the 2 characters
// before it (the padding of a right-adjusted field, or part of it); nothing
// is written outside the max_file_text characters before end.
//   0             -> "0.000000"      -104.7197551 -> "-104.719755"
//   0.0078125     -> "0.007813"      0.1234565    -> "0.123457"
//   -1e-9         -> "-0.000000"     1e23 -> "99999999999999992000000.000000"
char* format_fixed_ending_at(double value, char* end);
