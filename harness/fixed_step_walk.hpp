#pragma once

#include "run_plan.hpp"

// The one schedule of every run: from t = 0 and plan.y_init, the plan's
// stepper called once per step on a running t and y, block_count *
// steps_per_block steps of h. observe(n, t, y) sees the initial state
// (n = 0) and the state after every step n = 1 ... steps; a block ends
// where n is a multiple of steps_per_block. The walk owns t and y and hands
// them to nothing but the stepper: t is whatever the stepper makes of it,
// the running sum 0 + h + ... + h for the programs' own.
template <class Observer>
void walk_fixed_steps(const RunPlan& plan, Observer observe) {
  const long steps = static_cast<long>(plan.steps_per_block) * plan.block_count;
  double t = 0;
  State y = plan.y_init;
  // The observer reads the state; only the stepper changes it.
  const double& time = t;
  const State& state = y;
  observe(0L, time, state);
  for (long n = 1; n <= steps; ++n) {
    plan.stepper(t, y, plan.h, plan.rhs);
    observe(n, time, state);
  }
}
