// The run driver in this process, on a model and a method of the test's own
// whose every state is easy to read.
#include "harness/simulation.hpp"

#include <gtest/gtest.h>

#include <string>

#include "streams_in_directory.hpp"

namespace {

// y0 counts the slopes taken, y1 keeps the time the last step started from.
void counting_rhs(double t, const State&, State& dydt) { dydt = {1, t}; }

// Not the running sum: t doubles and gains h at every step, so from t = 0
// with h = 0.5 the n-th state has t = (2^n - 1) / 2, which no driver that
// keeps a time of its own (n * h, or its own sum) would print.
void doubling_step(double& t, State& y, double h, RightHandSide rhs) {
  State slope;
  rhs(t, y, slope);
  y[0] = y[0] + slope[0];
  y[1] = slope[1];
  t = 2 * t + h;
}

const RunPlan doubling_plan = {"Doubling ", {0, -1}, 0.5, 3, 2, counting_rhs, doubling_step};

std::string right_adjusted(const char* t, const char* y0, const char* y1) {
  std::string row;
  for (const std::string text : {t, y0, y1}) row += std::string(20 - text.size(), ' ') + text;
  return row + "\n";
}

std::string left_adjusted(const char* t, const char* y0, const char* y1) {
  std::string row;
  for (const std::string text : {t, y0, y1}) row += text + std::string(20 - text.size(), ' ');
  return row + "\n";
}

using RunSimulation = StreamsInDirectory;

// The driver hands t, y, h and the model to the stepper once per step and
// prints what the stepper leaves: every state in the file, every third (the
// block's last) on the console after the banner and the header.
TEST_F(RunSimulation, PrintsTheStatesTheStepperLeaves) {
  EXPECT_EQ(run_simulation(doubling_plan), 0);
  EXPECT_EQ(file(), right_adjusted("0.000000", "0.000000", "-1.000000") +
                        right_adjusted("0.500000", "1.000000", "0.000000") +
                        right_adjusted("1.500000", "2.000000", "0.500000") +
                        right_adjusted("3.500000", "3.000000", "1.500000") +
                        right_adjusted("7.500000", "4.000000", "3.500000") +
                        right_adjusted("15.500000", "5.000000", "7.500000") +
                        right_adjusted("31.500000", "6.000000", "15.500000"));
  EXPECT_EQ(console(), "Doubling \n\n" + left_adjusted("t", "y0", "y1") + left_adjusted("0", "0", "-1") +
                           left_adjusted("3.5", "3", "1.5") + left_adjusted("31.5", "6", "15.5"));
}

}  // namespace
