// fourslope's own numbers: the cubic oscillator's slope and step rule,
// Runge-Kutta's first step and the rows its tables must show.
#include <gtest/gtest.h>

#include "cubic_oscillator.hpp"
#include "fourslope_plan.hpp"
#include "program_run.hpp"
#include "rows.hpp"
#include "runge_kutta_step.hpp"

namespace {

TEST(CubicOscillator, SlopeAtTheStart) {
  State dydt;
  cubic_oscillator_rhs(0, State{10, 0}, dydt);
  EXPECT_EQ(dydt, (State{0, -22000}));
}

// The tools' runs of the model at other step counts divide its half time
// unit by the count; at fourslope's own count that is its constant step.
TEST(CubicOscillator, StepRuleGivesTheProgramsStep) {
  EXPECT_EQ(cubic_oscillator_step(200), fourslope_plan().h);
  EXPECT_EQ(fourslope_plan().h, 0.0025);
}

TEST(RungeKuttaStep, FirstStepOnTheCubicOscillator) {
  const RunPlan plan = fourslope_plan();
  double t = 0;
  State y = plan.y_init;
  runge_kutta_step(t, y, plan.h, cubic_oscillator_rhs);
  EXPECT_EQ(t, 0.0025);
  EXPECT_EQ(y, (State{9.932322585888544, -53.63468586252908}));
}

class Fourslope : public ProgramDirectory {};

TEST_F(Fourslope, ListedRows) {
  const ProgramRun run = this->run(PROGRAM_FILE);
  expect_listed_rows_of_run(run.status, run.out, run.file,
                            {{0, "0                   10                  0                   "},
                             {1, "0.025               5.30185465          -273.709292         "},
                             {2, "0.05                -0.837024228        -206.75018          "},
                             {20, "0.5                 -0.409811185        2.16895303          "}},
                            {{0, "            0.000000           10.000000            0.000000"},
                             {1, "            0.002500            9.932323          -53.634686"}});
}

}  // namespace
