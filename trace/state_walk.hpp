#pragma once

#include "harness/state.hpp"

// The run driver's schedule without its streams: from t = 0 and y_init, the
// stepper called once per step on a running t and y. visit(n, t, y) sees
// the initial state (n = 0) and the state after every step n = 1 ... steps.
template <class Visit>
void walk_states(Stepper stepper, RightHandSide rhs, const State& y_init, double h, long steps,
                 Visit visit) {
  double t = 0;
  State y = y_init;
  visit(0L, t, y);
  for (long n = 1; n <= steps; ++n) {
    stepper(t, y, h, rhs);
    visit(n, t, y);
  }
}
