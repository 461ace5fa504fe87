#pragma once

#include <cstdint>

#include "system_program.hpp"

// The one walk over a compiled program's instructions, for any arithmetic:
// binary64 for the runs (SystemProgram::evaluate) and double-double for the
// lab's reference (system_program_double_double.hpp). Both take each
// instruction in the same order; only what an operation is differs.
//
// Arithmetic provides the type `Number` (with +, -, * and unary -) and
//   constant(program, i), parameter(program, i)   a literal's, a parameter's value
//   one()                                         1, for x ^ -n = 1 / x^n
//   divide(a, b), real_power(x, y), square_root(x), absolute(x)
//   less(a, b)                                    a < b, for min and max
//   function(op, x)                               sin, cos, tan, exp, log, atan, tanh
template <class Arithmetic>
typename Arithmetic::Number evaluate_program(const SystemProgram& program, int begin, int end,
                                             const typename Arithmetic::Number& t,
                                             const typename Arithmetic::Number& y0,
                                             const typename Arithmetic::Number& y1) {
  using Number = typename Arithmetic::Number;
  Number stack[SystemProgram::max_stack];
  int top = 0;  // values on the stack
  for (int i = begin; i < end; ++i) {
    const Instruction& in = program.code[i];
    switch (in.op) {
      case Op::constant:
        stack[top++] = Arithmetic::constant(program, in.operand);
        break;
      case Op::parameter:
        stack[top++] = Arithmetic::parameter(program, in.operand);
        break;
      case Op::time:
        stack[top++] = t;
        break;
      case Op::y0:
        stack[top++] = y0;
        break;
      case Op::y1:
        stack[top++] = y1;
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
        stack[top - 1] = Arithmetic::divide(stack[top - 1], stack[top]);
        break;
      case Op::negate:
        stack[top - 1] = -stack[top - 1];
        break;
      case Op::integer_power: {
        // x ^ n by repeated multiplication from the left; 1 / x^|n| for n < 0.
        const std::int32_t n = in.operand;
        if (n == 0) {
          stack[top - 1] = Arithmetic::one();
          break;
        }
        const std::int32_t count = n < 0 ? -n : n;
        const Number x = stack[top - 1];
        Number product = x;
        for (std::int32_t k = 1; k < count; ++k) product = product * x;
        stack[top - 1] = n < 0 ? Arithmetic::divide(Arithmetic::one(), product) : product;
        break;
      }
      case Op::real_power:
        --top;
        stack[top - 1] = Arithmetic::real_power(stack[top - 1], stack[top]);
        break;
      case Op::sqrt:
        stack[top - 1] = Arithmetic::square_root(stack[top - 1]);
        break;
      case Op::abs:
        stack[top - 1] = Arithmetic::absolute(stack[top - 1]);
        break;
      case Op::min:
        --top;
        if (Arithmetic::less(stack[top], stack[top - 1])) stack[top - 1] = stack[top];
        break;
      case Op::max:
        --top;
        if (Arithmetic::less(stack[top - 1], stack[top])) stack[top - 1] = stack[top];
        break;
      case Op::sin:
      case Op::cos:
      case Op::tan:
      case Op::exp:
      case Op::log:
      case Op::atan:
      case Op::tanh:
        stack[top - 1] = Arithmetic::function(in.op, stack[top - 1]);
        break;
    }
  }
  return stack[0];
}
