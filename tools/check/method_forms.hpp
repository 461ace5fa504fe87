#pragma once

#include <array>
#include <cstddef>

#include "fourslope/cubic_oscillator.hpp"
#include "fourslope/runge_kutta_step_with.hpp"
#include "harness/multiply_add.hpp"
#include "harness/state.hpp"
#include "oneslope/euler_step_with.hpp"
#include "oneslope/rotation_model.hpp"
#include "twoslope/modified_euler_step_with.hpp"

// The programs' own methods and models (their one source each, in their
// program's folder) as plain functions over any number type and with each
// multiply-add made one way or another: the float and fused variants of a
// run are these, instantiated. In double and Unfused they are the
// programs' own arithmetic, so that a variant differs from the exact run
// in its one change alone.

template <class Real>
using RhsOf = void (*)(Real t, const StateOf<Real>& y, StateOf<Real>& dydt);
template <class Real>
using StepperOf = void (*)(Real& t, StateOf<Real>& y, Real h, RhsOf<Real> rhs);

template <class Real, class MultiplyAdd = Unfused>
void euler_form(Real& t, StateOf<Real>& y, Real h, RhsOf<Real> rhs) {
  euler_step_with<MultiplyAdd>(t, y, h, rhs);
}

template <class Real, class MultiplyAdd = Unfused>
void modified_euler_form(Real& t, StateOf<Real>& y, Real h, RhsOf<Real> rhs) {
  modified_euler_step_with<MultiplyAdd>(t, y, h, rhs);
}

template <class Real, class MultiplyAdd = Unfused>
void runge_kutta_form(Real& t, StateOf<Real>& y, Real h, RhsOf<Real> rhs) {
  runge_kutta_step_with<MultiplyAdd>(t, y, h, rhs);
}

template <class Real>
void rotation_form(Real t, const StateOf<Real>& y, StateOf<Real>& dydt) {
  rotation_slopes(t, y, dydt);
}

template <class Real, class MultiplyAdd = Unfused>
void cubic_oscillator_form(Real t, const StateOf<Real>& y, StateOf<Real>& dydt) {
  cubic_oscillator_slopes<MultiplyAdd>(t, y, dydt);
}
