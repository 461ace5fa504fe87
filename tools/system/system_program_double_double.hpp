#pragma once

#include "harness/state.hpp"
#include "system_program.hpp"
#include "tools/lab/double_double.hpp"

// A compiled system evaluated in double-double (double_double_functions.hpp)
// instead of binary64: the same program, instruction by instruction in the
// same order, each operation carried to about 32 digits, its constants the
// decimals as typed and its parameters as computed to that precision. The
// lab's reference solution of a typed system is made from it; its runs are
// the binary64 evaluate's.

// The value of code[begin ... end) at (t, y).
DoubleDouble evaluate_double_double(const SystemProgram& program, int begin, int end, const DoubleDouble& t,
                                    const DoubleDouble (&y)[N]);

// Both slopes at (t, y); y1's is 0 without a y1' equation. dydt never
// aliases y.
void slopes_double_double(const SystemProgram& program, const DoubleDouble& t, const DoubleDouble (&y)[N],
                          DoubleDouble (&dydt)[N]);

// What the decimal literal [begin, end) has beyond its nearest double
// `value`, rounded to a double: value + rest is the decimal to about 2^-104
// of it. 0 for a literal whose power of ten passes 10^290 either way, whose
// rest leaves the normal doubles.
double decimal_literal_rest(const char* begin, const char* end, double value);
