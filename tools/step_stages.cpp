#include "step_stages.hpp"

#include "harness/fixed_step_walk.hpp"

namespace {

// A stepper takes a plain function as its right-hand side, so the one it
// is given here finds the model and the record through these, set for the
// one observed step alone.
RightHandSide observed_model = nullptr;
StepStages* record = nullptr;

void observing_rhs(double t, const State& y, State& dydt) {
  observed_model(t, y, dydt);
  if (record->count < max_stages) record->stages[record->count] = Stage{t, y, dydt};
  ++record->count;
}

}  // namespace

bool step_stages(const RunPlan& plan, long n, StepStages& out) {
  const long steps = static_cast<long>(plan.steps_per_block) * plan.block_count;
  if (n < 0 || n >= steps) return false;
  // The run up to its state n, on the same walk as every run.
  RunPlan to_n = plan;
  to_n.steps_per_block = static_cast<int>(n);
  to_n.block_count = n > 0 ? 1 : 0;
  double t = 0;
  State y = plan.y_init;
  walk_fixed_steps(to_n, [&](long, double time, const State& state) {
    t = time;
    y = state;
  });
  out.n = n;
  out.t = t;
  out.y = y;
  out.count = 0;
  observed_model = plan.rhs;
  record = &out;
  plan.stepper(t, y, plan.h, observing_rhs);
  observed_model = nullptr;
  record = nullptr;
  out.next_t = t;
  out.next = y;
  return true;
}
