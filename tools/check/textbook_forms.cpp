/*
 * Supplies steppers and right-hand sides that each change one formula, looked up by the id of a
 * method or model. A lookup compares the id, then returns a function together with the text that
 * names its formula; an id or form number that does not fit gives a null function and an empty
 * text, so the caller tests the pointer before using it. The steppers written out here read t and
 * y, leave the new state in y and add h to t last. They reach the model only through the `rhs`
 * they are handed, so stepper and model can be exchanged separately.
 */
#include "textbook_forms.hpp"

#include "runge_kutta_slopes.hpp"

#include <cstring>

namespace {

bool is(const char* id, const char* wanted) { return std::strcmp(id, wanted) == 0; }

// Explicit Euler's update, one component at a time: component `first`
// moves, then the other along the slope at the moved state.
template <std::size_t first>
void semi_implicit_euler_step(double& t, State& y, double h, RightHandSide rhs) {
  // Picks the other index, 1 for 0 and 0 for 1, which works only for a state of two components.
  constexpr std::size_t second = 1 - first;
  State f;
  rhs(t, y, f);
  y[first] = h * f[first] + y[first];
  // The slopes are taken again with y[first] already moved but t still at the step's start.
  // Without this second call the step would be plain explicit Euler.
  rhs(t, y, f);
  y[second] = h * f[second] + y[second];
  t = t + h;
}

void explicit_midpoint_step(double& t, State& y, double h, RightHandSide rhs) {
  // y is overwritten with the midpoint state below, yet the full step starts from the old state
  // again, hence the copy.
  const State y_start = y;
  State f;
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) y[k] = (h / 2) * f[k] + y_start[k];
  rhs(t + h / 2, y, f);
  for (std::size_t k = 0; k < N; ++k) y[k] = h * f[k] + y_start[k];
  t = t + h;
}


double sixth_of_h_times_sum(double y, double k1, double k2, double k3, double k4, double h) {
  // Rounds h/6 first and multiplies the sum of unscaled slopes by it. The form below scales each
  // slope and divides last: equal in algebra, but not always in the last bit, so the parentheses
  // must stay as they are.
  return y + (h / 6) * (((k1 + 2 * k2) + 2 * k3) + k4);
}

double sum_of_increments_over_six(double y, double k1, double k2, double k3, double k4, double h) {
  return y + ((((h * k1 + (2 * h) * k2) + (2 * h) * k3) + h * k4) / 6);
}

// The slopes scaled by h as they are found: k1 = h*f(t, y),
// k2 = h*f(t + h/2, y + k1/2), k3 = h*f(t + h/2, y + k2/2), k4 = h*f(t + h, y + k3).
void runge_kutta_scaled_slopes(double& t, State& y, double h, RightHandSide rhs) {
  const double t_start = t;
  const State y_start = y;
  State f, k1, k2, k3, k4;
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) k1[k] = h * f[k];
  for (std::size_t k = 0; k < N; ++k) y[k] = y_start[k] + k1[k] / 2;
  rhs(t_start + h / 2, y, f);
  for (std::size_t k = 0; k < N; ++k) k2[k] = h * f[k];
  for (std::size_t k = 0; k < N; ++k) y[k] = y_start[k] + k2[k] / 2;
  rhs(t_start + h / 2, y, f);
  for (std::size_t k = 0; k < N; ++k) k3[k] = h * f[k];
  for (std::size_t k = 0; k < N; ++k) y[k] = y_start[k] + k3[k];
  rhs(t_start + h, y, f);
  for (std::size_t k = 0; k < N; ++k) k4[k] = h * f[k];
  // The k's already contain h, so h does not appear again here.
  for (std::size_t k = 0; k < N; ++k) y[k] = y_start[k] + (((k1[k] + 2 * k2[k]) + 2 * k3[k]) + k4[k]) / 6;
  t = t_start + h;
}

// The oscillator as the programs write it, with the constants and the
// mass's division of `Constants`.
template <class Constants>
void cubic_oscillator_with(double, const State& y, State& dydt) {
  // dydt[0] is written before y is read for the last time, so the two arguments must not be the
  // same object.
  dydt[0] = y[1];
  const double s = Constants::damping * y[1] + 2 * y[0];
  const double c = ((Constants::cubic * y[0]) * y[0]) * y[0];
  // 0.01 has no exact double, so multiplying by 100 and dividing by it can round differently.
  dydt[1] = Constants::times_hundred ? (-(s + c)) * 100 : (-(s + c)) / Constants::mass;
}

// `mass` goes unread in the arithmetic here, because `times_hundred` selects the multiplication.
struct HundredForMass {
  static constexpr double damping = 0.15, cubic = 0.2, mass = 0.01;
  static constexpr bool times_hundred = true;
};

struct FloatCoefficients {
  // The f suffix rounds each constant to float before it is widened, so damping is about
  // 0.150000006 in double.
  static constexpr double damping = 0.15f, cubic = 0.2f, mass = 0.01f;
  static constexpr bool times_hundred = false;
};

}  // namespace

FormulaForm semi_implicit_euler(const char* method_id, int form) {
  if (!is(method_id, "euler")) return {nullptr, ""};
  switch (form) {
    case 0:
      return {semi_implicit_euler_step<0>, "y0 moved first, then y1 along the slope at the new y0 (symplectic Euler)"};
    case 1:
      return {semi_implicit_euler_step<1>, "y1 moved first, then y0 along the slope at the new y1 (symplectic Euler)"};
    default:
      return {nullptr, ""};
  }
}

FormulaForm explicit_midpoint(const char* method_id) {
  if (!is(method_id, "modified-euler")) return {nullptr, ""};
  return {explicit_midpoint_step, "the midpoint method: y = y_start + h*f(t + h/2, y_start + (h/2)*f(t, y_start))"};
}

FormulaForm textbook_sum(const char* method_id, int form) {
  if (!is(method_id, "runge-kutta")) return {nullptr, ""};
  switch (form) {
    case 0:
      return {runge_kutta_with<sixth_of_h_times_sum>, "y = y_start + h/6*(k1 + 2*k2 + 2*k3 + k4)"};
    case 1:
      return {runge_kutta_with<sum_of_increments_over_six>, "y = y_start + (h*k1 + 2*h*k2 + 2*h*k3 + h*k4)/6"};
    case 2:
      return {runge_kutta_scaled_slopes, "each k scaled by h as it is found, y = y_start + (k1 + 2*k2 + 2*k3 + k4)/6"};
    default:
      return {nullptr, ""};
  }
}

ModelForm times_hundred(const char* model_id) {
  if (!is(model_id, "cubic-oscillator")) return {nullptr, ""};
  return {cubic_oscillator_with<HundredForMass>, "dy1/dt = (-(s + c))*100 for (-(s + c))/0.01"};
}

ModelForm float_coefficients(const char* model_id) {
  if (!is(model_id, "cubic-oscillator")) return {nullptr, ""};
  return {cubic_oscillator_with<FloatCoefficients>,
          "the coefficients typed as floats: 0.15f, 0.2f and 0.01f"};
}
