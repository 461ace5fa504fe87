#include "regrouped_forms.hpp"

#include "runge_kutta_slopes.hpp"
#include "twoslope/modified_euler_step_with.hpp"

#include <cstring>

namespace {

// The four slopes kept and summed at the end, then scaled by h and
// divided by 6: y_start + ((k1 + 2k2 + 2k3 + k4)*h)/6.
double grouped_sum(double y_start, double k1, double k2, double k3, double k4, double h) {
  return y_start + ((((k1 + 2 * k2) + 2 * k3) + k4) * h) / 6;
}

constexpr Stepper grouped_sum_runge_kutta = runge_kutta_with<grouped_sum>;

// The predictor is the programs' own modified Euler step's, whose two
// slopes its observer keeps; `correct` is the corrector, in place of the
// programs'.
template <void (*correct)(State& y, const State& y_start, const State& f_start, const State& f, double h)>
void modified_euler_with(double& t, State& y, double h, RightHandSide rhs) {
  const State y_start = y;
  State slopes[2];
  int taken = 0;
  modified_euler_step_with(t, y, h, rhs, [&slopes, &taken](double, const State&, const State& slope) {
    if (taken < 2) slopes[taken] = slope;
    ++taken;
  });
  correct(y, y_start, slopes[0], slopes[1], h);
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
