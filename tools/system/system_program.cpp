/*
 * Runs a compiled system in binary64. slopes() hands each equation's range of code to evaluate(),
 * which passes it to the evaluate_program template with Binary64 as the arithmetic; the template
 * takes its constants, parameters and functions from there, so the walk over the instructions is
 * not written here.
 */
#include "system_program.hpp"

#include <cmath>

#include "elementary_calls.hpp"
#include "program_evaluation.hpp"
#include "harness/exact_arithmetic.hpp"

namespace {

// The runs' arithmetic: binary64, each operation rounded once, the
// elementary functions the project's own.
struct Binary64 {
  using Number = double;
  static double constant(const SystemProgram& program, int i) { return program.constants[i]; }
  static double parameter(const SystemProgram& program, int i) { return program.parameters[i]; }
  static double one() { return 1; }
  static double divide(double a, double b) { return a / b; }
  static double real_power(double x, double y) { return elementary_real_power(x, y); }
  // Correctly rounded by IEEE 754: the same bits everywhere.
  static double square_root(double x) { return std::sqrt(x); }
  static double absolute(double x) { return std::fabs(x); }
  static bool less(double a, double b) { return a < b; }
  static double function(Op op, double x) { return elementary_function(op, x); }
};

}  // namespace

double SystemProgram::evaluate(int begin, int end, double t, const State& y) const {
  return evaluate_program<Binary64>(*this, begin, end, t, y[0], y[1]);
}

void SystemProgram::slopes(double t, const State& y, State& dydt) const {
  // dydt[0] is written before the second equation reads y, so an aliased y would feed the first
  // slope into the second.
  dydt[0] = evaluate(equation_begin[0], equation_end[0], t, y);
  dydt[1] = has_y1 ? evaluate(equation_begin[1], equation_end[1], t, y) : 0.0;
}
