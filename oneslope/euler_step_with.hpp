#pragma once

#include "euler_step.hpp"
#include "harness/exact_arithmetic.hpp"

// The step itself, for any model: a function, or a callable the compiler
// sees through.
template <class Rhs>
void euler_step_with(double& t, State& y, double h, Rhs rhs) {
  State f;
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) y[k] = h * f[k] + y[k];
  t = t + h;
}

// euler_step for a plan whose model is known where the plan is compiled:
// the step's calls go straight to `model`, and may be inlined. Any other
// model (a tool may pair the method with another) takes the plain step.
template <RightHandSide model>
void euler_step_for(double& t, State& y, double h, RightHandSide rhs) {
  if (rhs != model) return euler_step(t, y, h, rhs);
  euler_step_with(t, y, h, [](double time, const State& state, State& dydt) { model(time, state, dydt); });
}
