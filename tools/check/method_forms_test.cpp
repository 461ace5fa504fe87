// The variants' forms of the methods and models instantiate the programs'
// own templates: in double and Unfused they are the programs' arithmetic
// bit for bit, so that each variant differs from the exact run by its one
// change alone; fused, they differ where the source has a multiply-add to
// fuse, and there alone; in float, they are a float program's arithmetic.
// And every id they are keyed by is one the list knows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fused_forms.hpp"
#include "harness/fixed_step_walk.hpp"
#include "method_forms.hpp"
#include "single_precision_forms.hpp"
#include "tools/experiment.hpp"
#include "tools/program_list.hpp"

namespace {

Stepper unfused_form_of(const char* method) {
  if (std::strcmp(method, "euler") == 0) return euler_form<double, Unfused>;
  if (std::strcmp(method, "modified-euler") == 0) return modified_euler_form<double, Unfused>;
  if (std::strcmp(method, "runge-kutta") == 0) return runge_kutta_form<double>;
  return nullptr;
}

RightHandSide unfused_model_of(const char* model) {
  if (std::strcmp(model, "rotation") == 0) return rotation_form<double>;
  if (std::strcmp(model, "cubic-oscillator") == 0) return cubic_oscillator_form<double, Unfused>;
  return nullptr;
}

std::vector<State> states_of(const RunPlan& plan) {
  std::vector<State> states;
  walk_fixed_steps(plan, [&](long, double, const State& y) { states.push_back(y); });
  return states;
}

struct MethodOnModel {
  const Method* method;
  const Model* model;
};

std::vector<MethodOnModel> runs() {
  std::vector<MethodOnModel> all;
  for (const Program* with_model : program_list) {
    if (!program_list.introduces_model(*with_model)) continue;
    for (const Program* with_method : program_list)
      if (program_list.introduces_method(*with_method)) all.push_back({with_method->method, with_model->model});
  }
  return all;
}

class Forms : public ::testing::TestWithParam<MethodOnModel> {};

// Over the model's own count and 8 times as many steps.
TEST_P(Forms, InDoubleAndUnfusedAreTheProgramsArithmetic) {
  const MethodOnModel run = GetParam();
  const Stepper form = unfused_form_of(run.method->id);
  const RightHandSide model = unfused_model_of(run.model->id);
  if (form == nullptr || model == nullptr) GTEST_SKIP() << "the variants have no form of this method or model";
  const long own = static_cast<long>(program_list.first_with_model(run.model->id)->plan().steps_per_block) *
                   program_list.first_with_model(run.model->id)->plan().block_count;
  for (long steps : {own, 8 * own}) {
    Experiment exact;
    ASSERT_EQ(make_experiment(run.method->id, run.model->id, steps, exact), nullptr);
    RunPlan copy = exact.plan;
    copy.stepper = form;
    copy.rhs = model;
    const std::vector<State> want = states_of(exact.plan), got = states_of(copy);
    ASSERT_EQ(want.size(), got.size());
    for (std::size_t n = 0; n < want.size(); ++n) ASSERT_EQ(want[n], got[n]) << "state " << n << " of " << steps;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMethodOnEveryModel, Forms, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<MethodOnModel>& info) {
                           std::string name = std::string(info.param.method->id) + "_on_" + info.param.model->id;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// A renamed method or model would leave its variants silently untried.
TEST(Forms, AreKeyedByIdsTheListKnows) {
  for (const char* method : {"euler", "modified-euler", "runge-kutta"}) {
    EXPECT_NE(program_list.first_with_method(method), nullptr) << method;
    EXPECT_NE(single_precision_stepper(method), nullptr) << method;
    EXPECT_TRUE(fused_forms_known(method, "rotation")) << method;
  }
  for (const char* model : {"rotation", "cubic-oscillator"}) {
    EXPECT_NE(program_list.first_with_model(model), nullptr) << model;
    EXPECT_NE(single_precision_rhs(model), nullptr) << model;
    EXPECT_NE(single_precision_step_rule(model), nullptr) << model;
  }
  EXPECT_EQ(single_precision_stepper("threeslope-method"), nullptr);
  EXPECT_FALSE(fused_forms_known("euler", "unknown-model"));
}

// The fused forms differ from the plain run where a compiler would fuse:
// Euler's and modified Euler's updates on either model, the oscillator's
// sums under either contraction (and the two contractions from each other,
// the product across statements fused by GCC's alone). Runge-Kutta's step
// and the rotation have nothing to fuse, and no fused form. A fused policy
// left unfused, or one fusing the wrong product, would pass for the
// programs' own arithmetic or for the other compiler's.
TEST(Forms, FusedDifferWhereTheSourceHasAMultiplyAdd) {
  // The model's own run, its stepper or its model replaced where given.
  const auto states_with = [](const char* method, const char* model, Stepper stepper, RightHandSide rhs) {
    const RunPlan own = program_list.first_with_model(model)->plan();
    Experiment run;
    EXPECT_EQ(make_experiment(method, model, static_cast<long>(own.steps_per_block) * own.block_count, run), nullptr);
    if (stepper != nullptr) run.plan.stepper = stepper;
    if (rhs != nullptr) run.plan.rhs = rhs;
    return states_of(run.plan);
  };
  for (const char* method : {"euler", "modified-euler"}) {
    for (const char* model : {"rotation", "cubic-oscillator"}) {
      EXPECT_NE(states_with(method, model, nullptr, nullptr), states_with(method, model, fused_stepper(method), nullptr))
          << method << " on " << model;
    }
  }
  const RightHandSide across = fused_rhs("cubic-oscillator", Contraction::across_statements);
  const RightHandSide within = fused_rhs("cubic-oscillator", Contraction::within_expressions);
  const std::vector<State> plain = states_with("runge-kutta", "cubic-oscillator", nullptr, nullptr);
  EXPECT_NE(plain, states_with("runge-kutta", "cubic-oscillator", nullptr, across));
  EXPECT_NE(plain, states_with("runge-kutta", "cubic-oscillator", nullptr, within));
  EXPECT_NE(states_with("runge-kutta", "cubic-oscillator", nullptr, across),
            states_with("runge-kutta", "cubic-oscillator", nullptr, within));
  EXPECT_EQ(fused_stepper("runge-kutta"), nullptr);
  EXPECT_EQ(fused_rhs("rotation", Contraction::across_statements), nullptr);
  EXPECT_EQ(fused_rhs("rotation", Contraction::within_expressions), nullptr);
}

// In float, the step and the first Euler step on the rotation as a float
// program computes them.
TEST(Forms, SinglePrecisionIsFloatThroughout) {
  const float h = single_precision_step_rule("rotation")(600);
  EXPECT_EQ(h, (2 * 3.14159274f) / 600.0f);
  EXPECT_NE(static_cast<double>(h), (2 * 3.141592653589793) / 600);
  float t = 0;
  StateOf<float> y = {10000.0f, 0.0f};
  single_precision_stepper("euler")(t, y, h, single_precision_rhs("rotation"));
  EXPECT_EQ(t, h);
  EXPECT_EQ(y[1], h * 10000.0f);
}

// Modified Euler's first step on the rotation in float, written out: the
// predictor (10000, h*10000), the slope there (-(h*10000), 10000), and the
// corrector along the mean, each operation rounded to float: Euler's step
// in its place would leave y0 at 10000.
TEST(Forms, SinglePrecisionModifiedEulerStepIsAFloatPrograms) {
  const float h = single_precision_step_rule("rotation")(600);
  float t = 0;
  StateOf<float> y = {10000.0f, 0.0f};
  single_precision_stepper("modified-euler")(t, y, h, single_precision_rhs("rotation"));
  const float predicted = h * 10000.0f + 0.0f;
  const float half = h / 2;
  EXPECT_EQ(t, h);
  EXPECT_EQ(y[0], half * (-0.0f + -predicted) + 10000.0f);
  EXPECT_EQ(y[1], half * (10000.0f + 10000.0f) + 0.0f);
}

}  // namespace
