#include "system_program_double_double.hpp"

#include <cmath>

#include "double_double_functions.hpp"

namespace {

// x ^ n by repeated multiplication from the left, as the binary64 program.
DoubleDouble integer_power(const DoubleDouble& x, std::int32_t n) {
  if (n == 0) return double_double(1.0);
  const std::int32_t count = n < 0 ? -n : n;
  DoubleDouble product = x;
  for (std::int32_t i = 1; i < count; ++i) product = product * x;
  return n < 0 ? precise::divide(double_double(1.0), product) : product;
}

DoubleDouble function_of(Op op, const DoubleDouble& x) {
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
    default:
      return precise::hyperbolic_tangent(x);
  }
}

}  // namespace

DoubleDouble evaluate_double_double(const SystemProgram& program, int begin, int end, const DoubleDouble& t,
                                    const DoubleDouble (&y)[N]) {
  DoubleDouble stack[SystemProgram::max_stack];
  int top = 0;  // values on the stack
  for (int i = begin; i < end; ++i) {
    const Instruction& in = program.code[i];
    switch (in.op) {
      case Op::constant:
        stack[top++] = exact_sum(program.constants[in.operand], program.constant_rests[in.operand]);
        break;
      case Op::parameter:
        stack[top++] = exact_sum(program.parameters[in.operand], program.parameter_rests[in.operand]);
        break;
      case Op::time:
        stack[top++] = t;
        break;
      case Op::y0:
        stack[top++] = y[0];
        break;
      case Op::y1:
        stack[top++] = y[1];
        break;
      case Op::add:
        --top;
        stack[top - 1] = stack[top - 1] + stack[top];
        break;
      case Op::subtract:
        --top;
        stack[top - 1] = stack[top - 1] - stack[top];
        break;
      case Op::multiply:
        --top;
        stack[top - 1] = stack[top - 1] * stack[top];
        break;
      case Op::divide:
        --top;
        stack[top - 1] = precise::divide(stack[top - 1], stack[top]);
        break;
      case Op::negate:
        stack[top - 1] = -stack[top - 1];
        break;
      case Op::integer_power:
        stack[top - 1] = integer_power(stack[top - 1], in.operand);
        break;
      case Op::real_power:
        --top;
        stack[top - 1] = precise::real_power(stack[top - 1], stack[top]);
        break;
      case Op::sqrt:
        stack[top - 1] = precise::square_root(stack[top - 1]);
        break;
      case Op::abs:
        if (stack[top - 1].hi < 0.0) stack[top - 1] = -stack[top - 1];
        break;
      case Op::min:
        --top;
        if (precise::less(stack[top], stack[top - 1])) stack[top - 1] = stack[top];
        break;
      case Op::max:
        --top;
        if (precise::less(stack[top - 1], stack[top])) stack[top - 1] = stack[top];
        break;
      case Op::sin:
      case Op::cos:
      case Op::tan:
      case Op::exp:
      case Op::log:
      case Op::atan:
      case Op::tanh:
        stack[top - 1] = function_of(in.op, stack[top - 1]);
        break;
    }
  }
  return stack[0];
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
    if (k > 1) square = square * square;
  }
  const DoubleDouble decimal = power < 0 ? precise::divide(digits, ten_power) : digits * ten_power;
  const DoubleDouble rest = decimal - double_double(value);
  const double rounded = rest.hi + rest.lo;
  return std::isfinite(rounded) && (rounded == 0.0 || std::fabs(rounded) >= 0x1p-1022) ? rounded : 0.0;
}
