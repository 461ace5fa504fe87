#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "fourslope/cubic_oscillator.hpp"
#include "fourslope/fourslope_plan.hpp"
#include "fourslope/runge_kutta_step.hpp"
#include "harness/fixed_step_walk.hpp"
#include "oneslope/euler_step.hpp"
#include "oneslope/oneslope_plan.hpp"
#include "oneslope/rotation_model.hpp"
#include "twoslope/modified_euler_step.hpp"

namespace {

TEST(Models, RotationAndCubicOscillatorSlopes) {
  State dydt;
  rotation_rhs(0, State{3, 4}, dydt);
  EXPECT_EQ(dydt, (State{-4, 3}));
  cubic_oscillator_rhs(0, State{10, 0}, dydt);
  EXPECT_EQ(dydt, (State{0, -22000}));
}

TEST(FirstSteps, EulerOnTheRotation) {
  const RunPlan plan = oneslope_plan();
  double t = 0;
  State y = plan.y_init;
  EXPECT_EQ(plan.h, 0.010471975511965976);
  euler_step(t, y, plan.h, rotation_rhs);
  EXPECT_EQ(t, 0.010471975511965976);
  EXPECT_EQ(y, (State{10000, 104.71975511965977}));
}

TEST(FirstSteps, RungeKuttaOnTheCubicOscillator) {
  const RunPlan plan = fourslope_plan();
  double t = 0;
  State y = plan.y_init;
  runge_kutta_step(t, y, plan.h, cubic_oscillator_rhs);
  EXPECT_EQ(t, 0.0025);
  EXPECT_EQ(y, (State{9.932322585888544, -53.63468586252908}));
}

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

struct Method {
  const char* name;
  Stepper stepper;
  int order;
};

void PrintTo(const Method& param, std::ostream* out) { *out << param.name; }

class StepperOrder : public ::testing::TestWithParam<Method> {};

TEST_P(StepperOrder, HalvingTheStepDividesTheErrorByTwoToTheOrder) {
  const Method& method = GetParam();
  const double coarse = error_at_one(method.stepper, 16);
  const double fine = error_at_one(method.stepper, 32);
  EXPECT_NEAR(std::log2(coarse / fine), method.order, 0.25);
}

INSTANTIATE_TEST_SUITE_P(AllSteppers, StepperOrder,
                         ::testing::Values(Method{"euler", euler_step, 1},
                                           Method{"modified_euler", modified_euler_step, 2},
                                           Method{"runge_kutta", runge_kutta_step, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
