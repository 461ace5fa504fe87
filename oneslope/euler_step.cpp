#include "euler_step.hpp"

#include "harness/exact_arithmetic.hpp"

void euler_step(double& t, State& y, double h, RightHandSide rhs) {
  State f;
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) y[k] = h * f[k] + y[k];
  t = t + h;
}
