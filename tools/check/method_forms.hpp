#pragma once

#include <array>
#include <cstddef>

#include "harness/state.hpp"

// The programs' methods and models written once more, over any number type
// and with each multiply-add made one way or another: the float and fused
// variants of a run are these, instantiated. In double and unfused they are
// the programs' own arithmetic, operation for operation (a test holds them
// to it bit for bit), so that a variant differs from the exact run in its
// one change alone.

template <class Real>
using StateOf = std::array<Real, N>;
template <class Real>
using RhsOf = void (*)(Real t, const StateOf<Real>& y, StateOf<Real>& dydt);
template <class Real>
using StepperOf = void (*)(Real& t, StateOf<Real>& y, Real h, RhsOf<Real> rhs);

// a * b + c: multiply_add where the source writes it in one expression,
// multiply_add_across where the product is a variable of an earlier
// statement (which GCC contracts and Clang does not).
struct Unfused {
  template <class Real>
  static Real multiply_add(Real a, Real b, Real c) {
    return a * b + c;
  }
  template <class Real>
  static Real multiply_add_across(Real a, Real b, Real c) {
    return a * b + c;
  }
};

template <class Real, class MultiplyAdd>
void euler_form(Real& t, StateOf<Real>& y, Real h, RhsOf<Real> rhs) {
  StateOf<Real> f;
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) y[k] = MultiplyAdd::multiply_add(h, f[k], y[k]);
  t = t + h;
}

template <class Real, class MultiplyAdd>
void modified_euler_form(Real& t, StateOf<Real>& y, Real h, RhsOf<Real> rhs) {
  StateOf<Real> y_start;
  StateOf<Real> f;
  StateOf<Real> f_start;
  for (std::size_t k = 0; k < N; ++k) y_start[k] = y[k];
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    y[k] = MultiplyAdd::multiply_add(h, f[k], y_start[k]);
    f_start[k] = f[k];
  }
  t = t + h;
  rhs(t, y, f);
  for (std::size_t k = 0; k < N; ++k) y[k] = MultiplyAdd::multiply_add(h / 2, f_start[k] + f[k], y_start[k]);
}

// Each product dy is used twice, by an addition and by a division, so no
// compiler contracts it: the form has no multiply-add to fuse.
template <class Real>
void runge_kutta_form(Real& t, StateOf<Real>& y, Real h, RhsOf<Real> rhs) {
  const Real t_start = t;
  StateOf<Real> y_start;
  StateOf<Real> y_acc;
  StateOf<Real> dy;
  StateOf<Real> f;
  for (std::size_t k = 0; k < N; ++k) {
    y_start[k] = y[k];
    y_acc[k] = y[k];
  }
  const Real half_h = h / 2;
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

template <class Real>
void rotation_form(Real, const StateOf<Real>& y, StateOf<Real>& dydt) {
  dydt[0] = -y[1];
  dydt[1] = y[0];
}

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

template <class Real, class MultiplyAdd>
void cubic_oscillator_form(Real, const StateOf<Real>& y, StateOf<Real>& dydt) {
  using C = CubicOscillatorConstants<Real>;
  dydt[0] = y[1];
  const Real s = MultiplyAdd::multiply_add(C::damping, y[1], C::linear * y[0]);
  const Real square = (C::cubic * y[0]) * y[0];
  dydt[1] = (-MultiplyAdd::multiply_add_across(square, y[0], s)) / C::mass;
}
