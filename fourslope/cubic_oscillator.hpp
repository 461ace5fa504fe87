#pragma once

#include "harness/catalog.hpp"
#include "harness/multiply_add.hpp"
#include "harness/state.hpp"

// 0.01 y'' + 0.15 y' + 2 y + 0.2 y^3 = 0 with y0 = y, y1 = y':
// dy0/dt = y1, dy1/dt = -(0.15 y1 + 2 y0 + 0.2 y0^3) / 0.01.
// The one source of the model: cubic_oscillator_rhs is it in double and
// Unfused; the table checker's float and fused variants instantiate it too.

// The model's constants as a program in that type writes them: 0.15f is
// the float nearest 0.15, not the double 0.15 rounded once more.
template <class Real>
struct CubicOscillatorConstants;
template <>
struct CubicOscillatorConstants<double> {
  static constexpr double damping = 0.15, linear = 2, cubic = 0.2, mass = 0.01;
};
template <>
struct CubicOscillatorConstants<float> {
  static constexpr float damping = 0.15f, linear = 2.0f, cubic = 0.2f, mass = 0.01f;
};

// s = 0.15 y1 + 2 y0 is one expression's sum of products; the cubic
// term's last product ((0.2 y0) y0) y0 is a variable of its own statement,
// added to s in the next (see harness/multiply_add.hpp).
template <class MultiplyAdd = Unfused, class Real>
void cubic_oscillator_slopes(Real, const StateOf<Real>& y, StateOf<Real>& dydt) {
  using C = CubicOscillatorConstants<Real>;
  dydt[0] = y[1];
  const Real s = MultiplyAdd::add_products(C::damping, y[1], C::linear, y[0]);
  const Real square = (C::cubic * y[0]) * y[0];
  // A true division: 1 / 0.01 is not exactly 100.
  dydt[1] = (-MultiplyAdd::add_product_across(s, square, y[0])) / C::mass;
}

void cubic_oscillator_rhs(double t, const State& y, State& dydt);

// Half a time unit in `steps` steps: 0.5 / steps, which for fourslope's
// 200 is its step, the double nearest 0.0025. requires steps >= 1
double cubic_oscillator_step(long steps);

inline constexpr Model cubic_oscillator_model = {"cubic-oscillator", "damped cubic oscillator",
                                                 cubic_oscillator_rhs, cubic_oscillator_step};
