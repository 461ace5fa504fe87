#include "cubic_oscillator.hpp"

#include "harness/exact_arithmetic.hpp"

void cubic_oscillator_rhs(double, const State& y, State& dydt) {
  dydt[0] = y[1];
  const double s = 0.15 * y[1] + 2 * y[0];
  const double c = ((0.2 * y[0]) * y[0]) * y[0];
  // A true division: 1 / 0.01 is not exactly 100.
  dydt[1] = (-(s + c)) / 0.01;
}

double cubic_oscillator_step(long steps) { return 0.5 / static_cast<double>(steps); }
