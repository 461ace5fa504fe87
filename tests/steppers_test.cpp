// Every method of the list against the order it claims, on a model of the
// test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "harness/fixed_step_walk.hpp"
#include "tools/program_list.hpp"

namespace {

// y0' = -t y1, y1' = t y0 from (1, 0): (cos(t^2/2), sin(t^2/2)). The slope
// depends on t, so a stage taken at the wrong time shows as well as a wrong
// weight or a wrong stage state.
void turning_rhs(double t, const State& y, State& dydt) {
  dydt[0] = -t * y[1];
  dydt[1] = t * y[0];
}

double error_at_one(Stepper stepper, int steps) {
  const RunPlan plan = {"", {1, 0}, 1.0 / steps, steps, 1, turning_rhs, stepper};
  State end{};
  walk_fixed_steps(plan, [&end](long, double, const State& y) { end = y; });
  return std::hypot(end[0] - std::cos(0.5), end[1] - std::sin(0.5));
}

std::vector<const Method*> methods() {
  std::vector<const Method*> all;
  for (const Program* program : program_list)
    if (program_list.introduces_method(*program)) all.push_back(program->method);
  return all;
}

class StepperOrder : public ::testing::TestWithParam<const Method*> {};

TEST_P(StepperOrder, HalvingTheStepDividesTheErrorByTwoToTheOrder) {
  const Method& method = *GetParam();
  const double coarse = error_at_one(method.step, 16);
  const double fine = error_at_one(method.step, 32);
  EXPECT_NEAR(std::log2(coarse / fine), method.order, 0.25);
}

// A stepper that takes fewer or more slopes than its method says would
// make the work counts of the comparison study and the lab wrong.
int evaluations;
void counted_rhs(double t, const State& y, State& dydt) {
  ++evaluations;
  turning_rhs(t, y, dydt);
}

TEST_P(StepperOrder, TakesAsManySlopesAStepAsItSays) {
  double t = 0;
  State y = {1, 0};
  evaluations = 0;
  GetParam()->step(t, y, 0.125, counted_rhs);
  EXPECT_EQ(evaluations, GetParam()->evaluations);
}

std::string id_of(const ::testing::TestParamInfo<const Method*>& info) {
  std::string name;
  for (const char* c = info.param->id; *c != '\0'; ++c) name += *c == '-' ? '_' : *c;
  return name;
}

INSTANTIATE_TEST_SUITE_P(AllMethods, StepperOrder, ::testing::ValuesIn(methods()), id_of);

}  // namespace
