/*
 * Maps each of the seven one-argument ops to its function in elementary.hpp and hands real powers
 * straight on; any other op yields a quiet NaN, not an error, so it shows only in the numbers.
 */
#include "elementary_calls.hpp"

#include <limits>

#include "elementary.hpp"

double elementary_function(Op op, double x) {
  switch (op) {
    case Op::sin: return elementary::sine(x);
    case Op::cos: return elementary::cosine(x);
    case Op::tan: return elementary::tangent(x);
    case Op::exp: return elementary::exponential(x);
    case Op::log: return elementary::natural_log(x);
    case Op::atan: return elementary::arc_tangent(x);
    case Op::tanh: return elementary::hyperbolic_tangent(x);
    default: return std::numeric_limits<double>::quiet_NaN();  // not an elementary function's op
  }
}

double elementary_real_power(double x, double y) { return elementary::real_power(x, y); }
