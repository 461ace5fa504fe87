#pragma once

#include "fourslope/runge_kutta_step_with.hpp"
#include "harness/state.hpp"

// The four slopes of a classical Runge-Kutta step as the programs' own
// step template takes them, kept by its observer of stages; then `last`
// sums them: the learners' forms of the last line share the programs'
// stages, not a copy of them.
template <double (*last)(double y_start, double k1, double k2, double k3, double k4, double h)>
void runge_kutta_with(double& t, State& y, double h, RightHandSide rhs) {
  const State y_start = y;
  State k[4];
  int taken = 0;
  // The programs' step, for its stages and its time; its sum is replaced.
  runge_kutta_step_with(t, y, h, rhs, [&k, &taken](double, const State&, const State& slope) {
    if (taken < 4) k[taken] = slope;
    ++taken;
  });
  for (std::size_t i = 0; i < N; ++i) y[i] = last(y_start[i], k[0][i], k[1][i], k[2][i], k[3][i], h);
}
