#include "step_stages.hpp"

#include "harness/fixed_step_walk.hpp"

namespace {

// Each stage the step shows, kept in order.
class StagesKept final : public StageNotes {
 public:
  explicit StagesKept(StepStages& out) : out_(out) {}
  void slope(double t, const State& y, const State& slope) override {
    if (out_.count < max_stages) out_.stages[out_.count] = Stage{t, y, slope};
    ++out_.count;
  }

 private:
  StepStages& out_;
};

}  // namespace

bool step_stages(const Experiment& run, long n, StepStages& out) {
  const RunPlan& plan = run.plan;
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
  StagesKept kept(out);
  run.method->noted_step(t, y, plan.h, plan.rhs, kept);
  out.next_t = t;
  out.next = y;
  return true;
}
