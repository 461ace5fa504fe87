#pragma once

#include "modified_euler_step.hpp"
#include "harness/exact_arithmetic.hpp"

// The step itself, for any model: a function, or a callable the compiler
// sees through.
template <class Rhs>
void modified_euler_step_with(double& t, State& y, double h, Rhs rhs) {
  State y_start;
  State f;
  State f_start;
  for (std::size_t k = 0; k < N; ++k) y_start[k] = y[k];
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    y[k] = h * f[k] + y_start[k];
    f_start[k] = f[k];
  }
  t = t + h;
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) y[k] = (h / 2) * (f_start[k] + f[k]) + y_start[k];
}

// modified_euler_step for a plan whose model is known where the plan is compiled:
// the step's calls go straight to `model`, and may be inlined. Any other
// model (a tool may pair the method with another) takes the plain step.
template <RightHandSide model>
void modified_euler_step_for(double& t, State& y, double h, RightHandSide rhs) {
  if (rhs != model) return modified_euler_step(t, y, h, rhs);
  modified_euler_step_with(t, y, h,
                           [](double time, const State& state, State& dydt) { model(time, state, dydt); });
}
