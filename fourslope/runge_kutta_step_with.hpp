#pragma once

#include "runge_kutta_step.hpp"
#include "harness/exact_arithmetic.hpp"

// The step itself, for any model: a function, or a callable the compiler
// sees through.
// The weights h/6, h/3, h/3, h/6 come out of (h/2)/3, ((h/2)*2)/3, h/3 and
// (h/2)/3; they are divided at each use, never multiplied by 1/3 or 2/3.
// Each stage's slope k1 ... k4 lives in f only until its increment dy is
// taken.
template <class Rhs>
void runge_kutta_step_with(double& t, State& y, double h, Rhs rhs) {
  const double t_start = t;
  State y_start;
  State y_acc;
  State dy;
  State f;
  for (std::size_t k = 0; k < N; ++k) {
    y_start[k] = y[k];
    y_acc[k] = y[k];
  }
  const double half_h = h / 2;

  // k1, at the start: dy = (h/2) k1 leads to the midpoint; h k1 / 6 is summed.
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * half_h;
    y[k] = y_start[k] + dy[k];
    y_acc[k] = dy[k] / 3 + y_acc[k];
  }
  t = t_start + half_h;

  // k2, at the midpoint along k1: dy = (h/2) k2 leads to the midpoint
  // again; h k2 / 3 is summed.
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * half_h;
    y[k] = y_start[k] + dy[k];
    y_acc[k] = (dy[k] * 2) / 3 + y_acc[k];
  }

  // k3, at the midpoint along k2: dy = h k3 leads to the end; h k3 / 3 is
  // summed.
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * h;
    y[k] = y_start[k] + dy[k];
    y_acc[k] = dy[k] / 3 + y_acc[k];
  }
  // From the start time, not the midpoint: one rounded addition of h, so
  // that t stays the running sum of the steps (see Stepper).
  t = t_start + h;

  // k4, at the end along k3: dy = (h/2) k4, and the last term h k4 / 6
  // completes the sum.
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * half_h;
    y[k] = dy[k] / 3 + y_acc[k];
  }
}

// runge_kutta_step for a plan whose model is known where the plan is compiled:
// the step's calls go straight to `model`, and may be inlined. Any other
// model (a tool may pair the method with another) takes the plain step.
template <RightHandSide model>
void runge_kutta_step_for(double& t, State& y, double h, RightHandSide rhs) {
  if (rhs != model) return runge_kutta_step(t, y, h, rhs);
  runge_kutta_step_with(t, y, h,
                        [](double time, const State& state, State& dydt) { model(time, state, dydt); });
}
