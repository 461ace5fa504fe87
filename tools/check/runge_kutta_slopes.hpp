#pragma once

#include "harness/state.hpp"

// Runge-Kutta's four slopes as the programs take them (the stages at
// y_start + k*(h/2) and y_start + k*h), then `last` sums them: the
// learners' forms of the last line share their stages through this.
template <double (*last)(double y_start, double k1, double k2, double k3, double k4, double h)>
void runge_kutta_with(double& t, State& y, double h, RightHandSide rhs) {
  const double t_start = t;
  const State y_start = y;
  const double half_h = h / 2;
  State k1, k2, k3, k4;
  rhs(t, y, k1);
  for (std::size_t k = 0; k < N; ++k) y[k] = y_start[k] + k1[k] * half_h;
  t = t_start + half_h;
  rhs(t, y, k2);
  for (std::size_t k = 0; k < N; ++k) y[k] = y_start[k] + k2[k] * half_h;
  rhs(t, y, k3);
  for (std::size_t k = 0; k < N; ++k) y[k] = y_start[k] + k3[k] * h;
  t = t_start + h;
  rhs(t, y, k4);
  for (std::size_t k = 0; k < N; ++k) y[k] = last(y_start[k], k1[k], k2[k], k3[k], k4[k], h);
}
