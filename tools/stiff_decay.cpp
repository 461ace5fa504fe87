/*
 * Defines a linear decay whose two components do not interact, each with its own rate, and its
 * plan over one unit of time.
 */
#include "stiff_decay.hpp"

#include "harness/exact_arithmetic.hpp"

void stiff_decay_rhs(double, const State& y, State& dydt) {
  dydt[0] = stiff_fast_rate * y[0];
  dydt[1] = stiff_slow_rate * y[1];
}

// steps must not be 0; 25 steps give 0.04.
double stiff_decay_step(long steps) { return 1.0 / static_cast<double>(steps); }

RunPlan stiff_decay_plan() {
  const long steps = static_cast<long>(stiff_decay_steps_per_block) * stiff_decay_block_count;
  return {
      "", stiff_decay_start, stiff_decay_step(steps), stiff_decay_steps_per_block, stiff_decay_block_count,
      stiff_decay_rhs, nullptr,
  };
}
