#pragma once

#include "harness/exact_arithmetic.hpp"
#include "harness/multiply_add.hpp"
#include "harness/stage_observer.hpp"
#include "modified_euler_step.hpp"

// Modified Euler's step, the one source of it: the programs' (double,
// Unfused, no observer), the table checker's float and fused variants
// (tools/check/method_forms.hpp) and the corrector's reordered forms, the
// lab's step view (observing the slope at the start, then the predictor
// and the slope there) and the typed systems' runs all instantiate it.
// `rhs` is a function or a callable the compiler sees through,
// Rhs(t, y, dydt).
template <class MultiplyAdd = Unfused, class Real, class Rhs, class Observer = NoStages>
void modified_euler_step_with(Real& t, StateOf<Real>& y, Real h, Rhs rhs, Observer observe = Observer()) {
  StateOf<Real> y_start;
  StateOf<Real> f;
  StateOf<Real> f_start;
  for (std::size_t k = 0; k < N; ++k) y_start[k] = y[k];
  rhs(t, y, f);
  observe(t, y, f);
  // The predictor: an Euler step from the start.
  for (std::size_t k = 0; k < N; ++k) {
    y[k] = MultiplyAdd::multiply_add(h, f[k], y_start[k]);
    f_start[k] = f[k];
  }
  t = t + h;
  rhs(t, y, f);
  observe(t, y, f);
  // The corrector: from the start along the mean of the two slopes.
  for (std::size_t k = 0; k < N; ++k) y[k] = MultiplyAdd::multiply_add(h / 2, f_start[k] + f[k], y_start[k]);
}
