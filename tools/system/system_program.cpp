#include "system_program.hpp"

#include <cmath>

#include "elementary_calls.hpp"
#include "harness/exact_arithmetic.hpp"

namespace {

// x ^ n by repeated multiplication from the left.
double integer_power(double x, std::int32_t n) {
  if (n == 0) return 1;
  const std::int32_t count = n < 0 ? -n : n;
  double product = x;
  for (std::int32_t i = 1; i < count; ++i) product = product * x;
  return n < 0 ? 1 / product : product;
}

}  // namespace

double SystemProgram::evaluate(int begin, int end, double t, const State& y) const {
  double stack[max_stack];
  int top = 0;  // values on the stack
  for (int i = begin; i < end; ++i) {
    const Instruction& in = code[i];
    switch (in.op) {
      case Op::constant:
        stack[top++] = constants[in.operand];
        break;
      case Op::parameter:
        stack[top++] = parameters[in.operand];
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
        stack[top - 1] = stack[top - 1] / stack[top];
        break;
      case Op::negate:
        stack[top - 1] = -stack[top - 1];
        break;
      case Op::integer_power:
        stack[top - 1] = integer_power(stack[top - 1], in.operand);
        break;
      case Op::real_power:
        --top;
        stack[top - 1] = elementary_real_power(stack[top - 1], stack[top]);
        break;
      case Op::sqrt:
        // Correctly rounded by IEEE 754: the same bits everywhere.
        stack[top - 1] = std::sqrt(stack[top - 1]);
        break;
      case Op::abs:
        stack[top - 1] = std::fabs(stack[top - 1]);
        break;
      case Op::min:
        --top;
        if (stack[top] < stack[top - 1]) stack[top - 1] = stack[top];
        break;
      case Op::max:
        --top;
        if (stack[top - 1] < stack[top]) stack[top - 1] = stack[top];
        break;
      case Op::sin:
      case Op::cos:
      case Op::tan:
      case Op::exp:
      case Op::log:
      case Op::atan:
      case Op::tanh:
        stack[top - 1] = elementary_function(in.op, stack[top - 1]);
        break;
    }
  }
  return stack[0];
}

void SystemProgram::slopes(double t, const State& y, State& dydt) const {
  dydt[0] = evaluate(equation_begin[0], equation_end[0], t, y);
  dydt[1] = has_y1 ? evaluate(equation_begin[1], equation_end[1], t, y) : 0.0;
}
