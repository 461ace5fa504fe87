#pragma once

#include "euler_step.hpp"
#include "harness/exact_arithmetic.hpp"
#include "harness/multiply_add.hpp"
#include "harness/stage_observer.hpp"

// Explicit Euler's step, the one source of it: the programs' (double,
// Unfused, no observer), the table checker's float and fused variants
// (tools/check/method_forms.hpp), the lab's step view (observing its one
// slope) and the typed systems' runs all instantiate it. `rhs` is a
// function or a callable the compiler sees through, Rhs(t, y, dydt).
template <class MultiplyAdd = Unfused, class Real, class Rhs, class Observer = NoStages>
void euler_step_with(Real& t, StateOf<Real>& y, Real h, Rhs rhs, Observer observe = Observer()) {
  StateOf<Real> f;
  rhs(t, y, f);
  observe(t, y, f);
  for (std::size_t k = 0; k < N; ++k) y[k] = MultiplyAdd::multiply_add(h, f[k], y[k]);
  t = t + h;
}
