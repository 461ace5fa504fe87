// oneslope's own numbers: the rotation's slope, Euler's first step, the rows
// its tables must show, and explicit Euler's closed form on the rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "euler_step.hpp"
#include "oneslope_plan.hpp"
#include "program_run.hpp"
#include "rotation_closed_form.hpp"
#include "rotation_model.hpp"
#include "rows.hpp"

namespace {

TEST(RotationModel, TurnsTheStateAQuarterRound) {
  State dydt;
  rotation_rhs(0, State{3, 4}, dydt);
  EXPECT_EQ(dydt, (State{-4, 3}));
}

TEST(EulerStep, FirstStepOnTheRotation) {
  const RunPlan plan = oneslope_plan();
  double t = 0;
  State y = plan.y_init;
  EXPECT_EQ(plan.h, 0.010471975511965976);
  euler_step(t, y, plan.h, rotation_rhs);
  EXPECT_EQ(t, 0.010471975511965976);
  EXPECT_EQ(y, (State{10000, 104.71975511965977}));
}

class Oneslope : public ProgramDirectory {};

TEST_F(Oneslope, ListedRows) {
  const ProgramRun run = this->run(PROGRAM_FILE);
  expect_listed_rows_of_run(run.status, run.out, run.file,
                            {{0, "0                   10000               0                   "},
                             {1, "0.314159265         9526.25697          3095.14758          "},
                             {20, "6.28318531          10334.4394          -2.37341785         "}},
                            {{0, "            0.000000        10000.000000            0.000000"},
                             {1, "            0.010472        10000.000000          104.719755"},
                             {600, "            6.283185        10334.439353           -2.373418"}});
}

// Each step multiplies the state by [[1, -h], [h, 1]]: the radius grows by
// sqrt(1 + h^2) and the phase turns by atan(h).
TEST_F(Oneslope, EveryFileRowLiesOnExplicitEulersClosedForm) {
  const RunPlan plan = oneslope_plan();
  const double h = plan.h;
  expect_rotation_closed_form(run(PROGRAM_FILE).file, plan, std::sqrt(1 + h * h), std::atan(h));
}

}  // namespace
