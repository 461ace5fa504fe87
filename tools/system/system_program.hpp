#pragma once

#include <cstdint>

#include "harness/state.hpp"

// A typed system compiled: each equation's right-hand side as a postfix
// program, run on a stack of doubles in the order the text was written.
// Fixed capacity throughout, so that evaluating it takes no heap and can
// fail in no way but by yielding a value that is not finite.
//
// The order is the text's: a + b + c is (a + b) + c and a * b * c is
// (a * b) * c, each operand evaluated before the operator that takes it;
// -x negates (exactly); x ^ n for an integer literal n is repeated
// multiplication from the left, ((x * x) * x) for n = 3, 1 for n = 0 and
// 1 / (x ^ |n|) for n < 0; x ^ e for any other exponent is the elementary
// real power. min(a, b) is b where b < a and a otherwise; max(a, b) is b
// where a < b and a otherwise.

enum class Op : std::uint8_t {
  constant,   // pushes constants[operand]
  parameter,  // pushes parameters[operand]
  time,       // pushes t
  y0,
  y1,
  add,
  subtract,
  multiply,
  divide,
  negate,
  integer_power,  // x ^ operand
  real_power,     // x ^ y
  sqrt,
  abs,
  min,
  max,
  sin,
  cos,
  tan,
  exp,
  log,
  atan,
  tanh,
};

struct Instruction {
  Op op;
  std::int32_t operand;
};

struct SystemProgram {
  // A text of at most 2000 characters has fewer tokens than that, and each
  // token is at most one instruction or constant.
  static constexpr int max_instructions = 2048;
  static constexpr int max_constants = 1024;
  static constexpr int max_parameters = 1024;
  // Values pending at once; the compiler refuses a text that needs more.
  static constexpr int max_stack = 512;

  Instruction code[max_instructions];
  int code_size = 0;
  double constants[max_constants];
  int constant_count = 0;
  double parameters[max_parameters];
  int parameter_count = 0;
  // What each constant's decimal and each parameter's value has beyond its
  // double, for the evaluation in double-double
  // (system_program_double_double.hpp); the binary64 one never reads them.
  double constant_rests[max_constants];
  double parameter_rests[max_parameters];
  // Equation k is code[equation_begin[k] ... equation_end[k]); without a
  // y1' equation, y1's slope is 0 and y1 keeps its start.
  int equation_begin[2] = {0, 0};
  int equation_end[2] = {0, 0};
  bool has_y1 = false;

  // Both slopes at (t, y). dydt never aliases y.
  void slopes(double t, const State& y, State& dydt) const;

  // The value of code[begin ... end) at (t, y): the equations, and the
  // parameters' values as the compiler takes them.
  double evaluate(int begin, int end, double t, const State& y) const;
};
