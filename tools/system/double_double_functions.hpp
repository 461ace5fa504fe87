#pragma once

#include "tools/lab/double_double.hpp"

// The operations of a typed system on double-double arguments, for the
// lab's own reference solution of it (system_program_double_double.hpp):
// about 32 significant digits where elementary.hpp gives 16. Each is
// written with binary64 + - * / and IEEE's square root alone, in a fixed
// order, so that its bits are the same on every host; no heap, no
// exceptions.
//
// Accuracy, measured against mpmath (double_double_functions_test.py, which
// fails beyond 2^-100): within 4.3e-32 (about 2^-104) of the true value
// relative to it, or, near a zero of the function that its argument's own
// last bits blur (sin and tan near a multiple of pi), of the function's
// own scale there (|x f'(x)|); absolutely within 2^-968 for values so
// small that their low part is subnormal. An argument the double function would not take
// finitely (a NaN, an infinity, a power of a negative number) gives the
// double function's value with a low part of 0, and so does a result
// beyond the doubles' normal range.
namespace precise {

DoubleDouble divide(const DoubleDouble& a, const DoubleDouble& b);
DoubleDouble square_root(const DoubleDouble& x);

DoubleDouble sine(const DoubleDouble& x);
DoubleDouble cosine(const DoubleDouble& x);
DoubleDouble tangent(const DoubleDouble& x);
DoubleDouble exponential(const DoubleDouble& x);
DoubleDouble natural_log(const DoubleDouble& x);
DoubleDouble arc_tangent(const DoubleDouble& x);
DoubleDouble hyperbolic_tangent(const DoubleDouble& x);
// x^y = e^(y ln x) for x > 0; a negative x to a whole y signed by its
// parity.
DoubleDouble real_power(const DoubleDouble& x, const DoubleDouble& y);

// a < b, comparing the high parts first.
bool less(const DoubleDouble& a, const DoubleDouble& b);

}  // namespace precise
