#pragma once

#include "fourslope/runge_kutta_step.hpp"
#include "harness/state.hpp"

// The four slopes of a classical Runge-Kutta step as the programs' own
// stepper takes them, then `last` sums them: the learners' forms of the
// last line share the programs' stages, not a copy of them. The stepper
// takes a plain function as its right-hand side, so the one it is given
// here finds the model and the slopes' place through these, set for one
// step alone.
namespace runge_kutta_slopes {
inline RightHandSide model = nullptr;
inline State* slopes = nullptr;
inline int taken = 0;
inline void noting_rhs(double t, const State& y, State& dydt) {
  model(t, y, dydt);
  if (taken < 4) slopes[taken] = dydt;
  ++taken;
}
}  // namespace runge_kutta_slopes

template <double (*last)(double y_start, double k1, double k2, double k3, double k4, double h)>
void runge_kutta_with(double& t, State& y, double h, RightHandSide rhs) {
  const State y_start = y;
  State k[4];
  runge_kutta_slopes::model = rhs;
  runge_kutta_slopes::slopes = k;
  runge_kutta_slopes::taken = 0;
  // The programs' step, for its stages and its time; its sum is replaced.
  runge_kutta_step(t, y, h, runge_kutta_slopes::noting_rhs);
  runge_kutta_slopes::model = nullptr;
  runge_kutta_slopes::slopes = nullptr;
  for (std::size_t i = 0; i < N; ++i) y[i] = last(y_start[i], k[0][i], k[1][i], k[2][i], k[3][i], h);
}
