/*
 * Evaluates a compiled system in double-double and finds the rests that this needs. The
 * evaluate_program template walks the code with DoubleDoubleArithmetic, which joins each stored
 * double to its rest before use. decimal_literal_rest gives a literal's rest from its text, so it
 * has to be called while the text is at hand.
 */
#include "system_program_double_double.hpp"

#include <cmath>

#include "double_double_functions.hpp"
#include "program_evaluation.hpp"

namespace {

// The reference's arithmetic: double-double throughout, each literal and
// parameter with its rest beyond its double.
struct DoubleDoubleArithmetic {
  using Number = DoubleDouble;
  static DoubleDouble constant(const SystemProgram& program, int i) {
    return exact_sum(program.constants[i], program.constant_rests[i]);
  }
  static DoubleDouble parameter(const SystemProgram& program, int i) {
    return exact_sum(program.parameters[i], program.parameter_rests[i]);
  }
  static DoubleDouble one() { return double_double(1.0); }
  static DoubleDouble divide(const DoubleDouble& a, const DoubleDouble& b) { return precise::divide(a, b); }
  static DoubleDouble real_power(const DoubleDouble& x, const DoubleDouble& y) { return precise::real_power(x, y); }
  static DoubleDouble square_root(const DoubleDouble& x) { return precise::square_root(x); }
  // The high part alone decides the sign, since in a normalized pair the low part is too small to
  // change it.
  static DoubleDouble absolute(const DoubleDouble& x) { return x.hi < 0.0 ? -x : x; }
  static bool less(const DoubleDouble& a, const DoubleDouble& b) { return precise::less(a, b); }
  static DoubleDouble function(Op op, const DoubleDouble& x) {
    switch (op) {
      case Op::sin:
        return precise::sine(x);
      case Op::cos:
        return precise::cosine(x);
      case Op::tan:
        return precise::tangent(x);
      case Op::exp:
        return precise::exponential(x);
      case Op::log:
        return precise::natural_log(x);
      case Op::atan:
        return precise::arc_tangent(x);
      // tanh has no case of its own, so a function newly added to Op needs one here or it would be
      // evaluated as tanh.
      default:
        return precise::hyperbolic_tangent(x);
    }
  }
};

}  // namespace

DoubleDouble evaluate_double_double(const SystemProgram& program, int begin, int end, const DoubleDouble& t,
                                    const DoubleDouble (&y)[N]) {
  return evaluate_program<DoubleDoubleArithmetic>(program, begin, end, t, y[0], y[1]);
}

void slopes_double_double(const SystemProgram& program, const DoubleDouble& t, const DoubleDouble (&y)[N],
                          DoubleDouble (&dydt)[N]) {
  dydt[0] = evaluate_double_double(program, program.equation_begin[0], program.equation_end[0], t, y);
  dydt[1] = program.has_y1 ? evaluate_double_double(program, program.equation_begin[1], program.equation_end[1], t, y)
                           : double_double(0.0);
}

double decimal_literal_rest(const char* begin, const char* end, double value) {
  // The digits as a whole number, exactly up to 2^106, then scaled by the
  // power of ten the point and the exponent make.
  DoubleDouble digits = double_double(0.0);
  // The power of ten that scales digits: 12.5e3 gives digits 125 and power -1 from the point, then
  // 3 - 1 = 2, so 125 * 10^2.
  long power = 0;
  bool after_point = false;
  const char* p = begin;
  for (; p < end && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      after_point = true;
      continue;
    }
    digits = digits * 10.0 + double_double(static_cast<double>(*p - '0'));
    if (after_point) --power;
  }
  if (p < end) {
    ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    long exponent = 0;
    // Stopping once the exponent reaches 100000 keeps it below 1000000, within any long, and still
    // far past largest_power.
    for (; p < end && exponent < 100000; ++p) exponent = exponent * 10 + (*p - '0');
    power += negative ? -exponent : exponent;
  }
  constexpr long largest_power = 290;
  if (power > largest_power || power < -largest_power) return 0.0;
  // 10^|power| by squaring: about a dozen products, each within 2^-106.
  DoubleDouble ten_power = double_double(1.0);
  DoubleDouble square = double_double(10.0);
  for (long k = power < 0 ? -power : power; k > 0; k >>= 1) {
    if ((k & 1) != 0) ten_power = ten_power * square;
    // The square after the last bit is never used and could overflow: 290 = 256 + 32 + 2 needs
    // 10^256, while the next square would be 10^512.
    if (k > 1) square = square * square;
  }
  // A negative power divides by 10^|power|, because 10 is exact in binary and 0.1 is not: 0.25 is
  // 25 / 100.
  const DoubleDouble decimal = power < 0 ? precise::divide(digits, ten_power) : digits * ten_power;
  const DoubleDouble rest = decimal - double_double(value);
  const double rounded = rest.hi + rest.lo;
  // A rest that is not finite, or is subnormal and so short of bits, becomes 0, which leaves the
  // literal's double to stand alone.
  return std::isfinite(rounded) && (rounded == 0.0 || std::fabs(rounded) >= 0x1p-1022) ? rounded : 0.0;
}
