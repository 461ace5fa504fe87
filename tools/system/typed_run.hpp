#pragma once

#include <cmath>

#include "harness/state.hpp"
#include "system_program.hpp"
#include "typed_steppers.hpp"

// A run of a typed system: from `start` at t0, `steps` steps of
// h = (t1 - t0) / steps (one subtraction, then one division), the method's
// stepper called once a step on a running t and y, as the programs' walk
// (harness/fixed_step_walk.hpp) takes them: t is the running sum
// t0 + h + ... + h that the stepper makes. From t0 = 0 the states are the
// walk's bit for bit.
struct TypedRun {
  const SystemProgram* system;
  TypedStepper step;
  State start;
  double t0;
  double h;
  long steps;
};

constexpr long max_typed_steps = 1000000;

// The step of t0 ... t1 in `steps` steps.
inline double typed_step_size(double t0, double t1, long steps) { return (t1 - t0) / static_cast<double>(steps); }

// How a run ended: every step taken, or at step `step` (from 1), whose
// state (at time t) is not finite and was not shown.
struct TypedRunEnd {
  bool complete;
  long step;
  double t;
  State y;
};

// observe(n, t, y) sees the start (n = 0) and the state after each step
// while it is finite.
template <class Observer>
TypedRunEnd walk_typed_run(const TypedRun& run, Observer observe) {
  double t = run.t0;
  State y = run.start;
  const double& time = t;
  const State& state = y;
  observe(0L, time, state);
  for (long n = 1; n <= run.steps; ++n) {
    run.step(t, y, run.h, *run.system);
    if (!std::isfinite(y[0]) || !std::isfinite(y[1]) || !std::isfinite(t)) return {false, n, t, y};
    observe(n, time, state);
  }
  return {true, run.steps, t, y};
}
