#pragma once

#include "harness/exact_arithmetic.hpp"
#include "harness/multiply_add.hpp"
#include "harness/stage_observer.hpp"
#include "runge_kutta_step.hpp"

// Classical Runge-Kutta's step, the one source of it: the programs'
// (double, Unfused, no observer), the table checker's float variant
// (tools/check/method_forms.hpp) and its forms of the last sum, the lab's
// step view (observing k1 ... k4 where each is taken) and the typed
// systems' runs all instantiate it. `rhs` is a function or a callable the
// compiler sees through, Rhs(t, y, dydt).
// The weights h/6, h/3, h/3, h/6 come out of (h/2)/3, ((h/2)*2)/3, h/3 and
// (h/2)/3; they are divided at each use, never multiplied by 1/3 or 2/3.
// Each stage's slope k1 ... k4 lives in f only until its increment dy is
// taken. Each product dy is used twice, by an addition and by a division,
// so no compiler contracts it: the step has no multiply-add, and
// MultiplyAdd is taken only so that every method's template is
// instantiated alike.
template <class MultiplyAdd = Unfused, class Real, class Rhs, class Observer = NoStages>
void runge_kutta_step_with(Real& t, StateOf<Real>& y, Real h, Rhs rhs, Observer observe = Observer()) {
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

  // k1, at the start: dy = (h/2) k1 leads to the midpoint; h k1 / 6 is summed.
  rhs(t, y, f);
  observe(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * half_h;
    y[k] = y_start[k] + dy[k];
    y_acc[k] = dy[k] / 3 + y_acc[k];
  }
  t = t_start + half_h;

  // k2, at the midpoint along k1: dy = (h/2) k2 leads to the midpoint
  // again; h k2 / 3 is summed.
  rhs(t, y, f);
  observe(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * half_h;
    y[k] = y_start[k] + dy[k];
    y_acc[k] = (dy[k] * 2) / 3 + y_acc[k];
  }

  // k3, at the midpoint along k2: dy = h k3 leads to the end; h k3 / 3 is
  // summed.
  rhs(t, y, f);
  observe(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * h;
    y[k] = y_start[k] + dy[k];
    y_acc[k] = dy[k] / 3 + y_acc[k];
  }
  // From the start time, not the midpoint: one rounded addition of h, so
  // that t stays the running sum of the steps (see Stepper).
  t = t_start + h;

  // k4, at the end along k3: dy = (h/2) k4, and the last term h k4 / 6
  // completes the sum.
  rhs(t, y, f);
  observe(t, y, f);
  for (std::size_t k = 0; k < N; ++k) {
    dy[k] = f[k] * half_h;
    y[k] = dy[k] / 3 + y_acc[k];
  }
}
