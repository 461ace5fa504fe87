// One step of a run taken stage by stage through its own stepper: each
// slope where the method evaluates it, and the step's end the run's next
// state, bit for bit, for every method on every model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "harness/fixed_step_walk.hpp"
#include "tools/experiment.hpp"
#include "tools/program_list.hpp"
#include "tools/step_stages.hpp"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every method of the list on every model of it, at the model's own count.
struct Pairing {
  const Method* method;
  const Model* model;
  long steps;
};

std::vector<Pairing> pairings() {
  std::vector<Pairing> all;
  for (const Program* method : program_list) {
    if (!program_list.introduces_method(*method)) continue;
    for (const Program* model : program_list) {
      if (!program_list.introduces_model(*model)) continue;
      const RunPlan plan = model->plan();
      all.push_back({method->method, model->model, static_cast<long>(plan.steps_per_block) * plan.block_count});
    }
  }
  return all;
}

class StepStagesOf : public ::testing::TestWithParam<Pairing> {};

TEST_P(StepStagesOf, EachSlopeWhereItIsTakenAndTheRunsNextState) {
  const Pairing& p = GetParam();
  Experiment experiment;
  ASSERT_EQ(make_experiment(p.method->id, p.model->id, p.steps, experiment), nullptr);
  std::vector<double> t;
  std::vector<State> y;
  walk_fixed_steps(experiment.plan, [&](long, double time, const State& state) {
    t.push_back(time);
    y.push_back(state);
  });
  for (const long n : {0L, 1L, p.steps / 2, p.steps - 1}) {
    SCOPED_TRACE("step " + std::to_string(n));
    StepStages step;
    ASSERT_TRUE(step_stages(experiment, n, step));
    EXPECT_EQ(step.count, p.method->evaluations);
    // The step starts at the run's state n, and its first slope is taken
    // there.
    EXPECT_TRUE(same_bits(step.t, t[n]) && same_bits(step.y[0], y[n][0]) && same_bits(step.y[1], y[n][1]));
    EXPECT_TRUE(same_bits(step.stages[0].t, t[n]) && same_bits(step.stages[0].y[0], y[n][0]) &&
                same_bits(step.stages[0].y[1], y[n][1]));
    for (int i = 0; i < step.count && i < max_stages; ++i) {
      // Each slope is the model's own at the point noted, and every point
      // lies within the step in time.
      const Stage& stage = step.stages[i];
      State slope;
      p.model->rhs(stage.t, stage.y, slope);
      EXPECT_TRUE(same_bits(slope[0], stage.slope[0]) && same_bits(slope[1], stage.slope[1])) << "stage " << i + 1;
      EXPECT_TRUE(stage.t >= t[n] && stage.t <= t[n + 1]) << "stage " << i + 1;
    }
    // A stage view that took its own step would drift from the run: the
    // end is the run's next state, every bit.
    EXPECT_TRUE(same_bits(step.next_t, t[n + 1]) && same_bits(step.next[0], y[n + 1][0]) &&
                same_bits(step.next[1], y[n + 1][1]));
  }
  StepStages none;
  EXPECT_FALSE(step_stages(experiment, p.steps, none));
  EXPECT_FALSE(step_stages(experiment, -1, none));
}

std::string name_of(const ::testing::TestParamInfo<Pairing>& info) {
  std::string name = std::string(info.param.method->id) + "_on_" + info.param.model->id;
  for (char& c : name) c = c == '-' ? '_' : c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryMethodOnEveryModel, StepStagesOf, ::testing::ValuesIn(pairings()), name_of);

}  // namespace
