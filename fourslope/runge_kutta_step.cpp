#include "runge_kutta_step.hpp"

// The weights h/6, h/3, h/3, h/6 come out of (h/2)/3, ((h/2)*2)/3, h/3 and
// (h/2)/3; they are divided at each use, never multiplied by 1/3 or 2/3.
void runge_kutta_step(double& t, State& y, double h, RightHandSide rhs) {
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

  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * half_h;
    y[k] = y_start[k] + dy[k];
    y_acc[k] = dy[k] / 3 + y_acc[k];
  }
  t = t_start + half_h;

  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * half_h;
    y[k] = y_start[k] + dy[k];
    y_acc[k] = (dy[k] * 2) / 3 + y_acc[k];
  }

  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * h;
    y[k] = y_start[k] + dy[k];
    y_acc[k] = dy[k] / 3 + y_acc[k];
  }
  t = t_start + h;

  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * half_h;
    y[k] = dy[k] / 3 + y_acc[k];
  }
}
