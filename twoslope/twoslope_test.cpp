// twoslope's own numbers: modified Euler's first step, the rows its tables
// must show, and modified Euler's closed form on the rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "modified_euler_step.hpp"
#include "program_run.hpp"
#include "rotation_closed_form.hpp"
#include "rows.hpp"
#include "twoslope_plan.hpp"

namespace {

// The predictor reaches (10000, 104.71975511965977), where the slope is
// (-104.71975511965977, 10000); the corrector takes the mean of the two.
TEST(ModifiedEulerStep, FirstStepOnTheRotation) {
  const RunPlan plan = twoslope_plan();
  double t = 0;
  State y = plan.y_init;
  modified_euler_step(t, y, plan.h, plan.rhs);
  EXPECT_EQ(t, 0.010471975511965976);
  EXPECT_NEAR(y[0], 9999.451689, 5e-7);
  EXPECT_NEAR(y[1], 104.719755, 5e-7);
}

class Twoslope : public ProgramDirectory {};

TEST_F(Twoslope, ListedRows) {
  const ProgramRun run = this->run(PROGRAM_FILE);
  expect_listed_rows_of_run(run.status, run.out, run.file,
                            {{0, "0                   10000               0                   "},
                             {20, "6.28318531          10000.009           1.14834387          "}},
                            {{0, "            0.000000        10000.000000            0.000000"},
                             {1, "            0.010472         9999.451689          104.719755"}});
}

// Each step multiplies the state by [[1 - h^2/2, -h], [h, 1 - h^2/2]]: the
// radius grows by sqrt(1 + h^4/4), the phase turns by atan2(h, 1 - h^2/2).
TEST_F(Twoslope, EveryFileRowLiesOnModifiedEulersClosedForm) {
  const RunPlan plan = twoslope_plan();
  const double h = plan.h;
  expect_rotation_closed_form(run(PROGRAM_FILE).file, plan, std::sqrt(1 + h * h * h * h / 4),
                              std::atan2(h, 1 - h * h / 2));
}

}  // namespace
