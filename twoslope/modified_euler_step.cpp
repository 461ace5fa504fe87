#include "modified_euler_step.hpp"

#include "harness/exact_arithmetic.hpp"

void modified_euler_step(double& t, State& y, double h, RightHandSide rhs) {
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
