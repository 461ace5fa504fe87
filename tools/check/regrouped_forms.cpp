#include "regrouped_forms.hpp"

#include <cstring>

namespace {

void grouped_sum_runge_kutta(double& t, State& y, double h, RightHandSide rhs) {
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
  for (std::size_t k = 0; k < N; ++k) y[k] = y_start[k] + ((((k1[k] + 2 * k2[k]) + 2 * k3[k]) + k4[k]) * h) / 6;
}

// The predictor is modified Euler's; `correct` is the corrector.
template <void (*correct)(State& y, const State& y_start, const State& f_start, const State& f, double h)>
void modified_euler_with(double& t, State& y, double h, RightHandSide rhs) {
  const State y_start = y;
  State f;
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) y[k] = h * f[k] + y_start[k];
  const State f_start = f;
  t = t + h;
  rhs(t, y, f);
  correct(y, y_start, f_start, f, h);
}

// Half a step along each slope in turn.
void halves_in_turn(State& y, const State& y_start, const State& f_start, const State& f, double h) {
  for (std::size_t k = 0; k < N; ++k) y[k] = (y_start[k] + (h / 2) * f_start[k]) + (h / 2) * f[k];
}

// The mean of the two Euler increments.
void mean_of_increments(State& y, const State& y_start, const State& f_start, const State& f, double h) {
  for (std::size_t k = 0; k < N; ++k) y[k] = y_start[k] + (h * f_start[k] + h * f[k]) / 2;
}

}  // namespace

Stepper grouped_sum_stepper(const char* method_id) {
  return std::strcmp(method_id, "runge-kutta") == 0 ? grouped_sum_runge_kutta : nullptr;
}

CorrectorForm reordered_corrector(const char* method_id, int form) {
  if (std::strcmp(method_id, "modified-euler") != 0) return {nullptr, ""};
  switch (form) {
    case 0:
      return {modified_euler_with<halves_in_turn>, "y = (y_start + (h/2)*f_start) + (h/2)*f"};
    case 1:
      return {modified_euler_with<mean_of_increments>, "y = y_start + (h*f_start + h*f)/2"};
    default:
      return {nullptr, ""};
  }
}
