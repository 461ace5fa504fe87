// The runs tool's answers to what it cannot do: every misuse is a message
// naming it and status 2, never a crash, a hang or a run of something else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct Answer {
  int status;
  std::string out;
};

// Runs the tool with `arguments` (shell words, redirections among them),
// standard error joined to what the command reads unless it says
// otherwise.
Answer ask(const std::string& arguments, const char* redirections = " 2>&1") {
  Answer answer{-1, ""};
  std::FILE* pipe = popen(("'" SLOPES_RUNS "' " + arguments + redirections).c_str(), "r");
  if (pipe == nullptr) return answer;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) answer.out.append(buffer, n);
  const int status = pclose(pipe);
  answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return answer;
}

struct Misuse {
  const char* arguments;
  const char* says;
};

// A count of 0 once divided by zero: the tool died by SIGFPE.
const Misuse misuses[] = {
    {"", "a command is needed"},
    {"fly", "unknown command"},
    {"plan", "wrong number of arguments"},
    {"plan noslope", "unknown program"},
    {"states noslope", "unknown program"},
    {"run leapfrog rotation 1 0 0.1 10 1", "unknown method"},
    {"run euler pendulum 1 0 0.1 10 1", "unknown model"},
    {"run euler rotation 1 0 0.1 10 0", "STEPS and EVERY must be positive integers"},
    {"run euler rotation 1 0 0.1 0 1", "STEPS and EVERY must be positive integers"},
    {"run euler rotation 1 0 0.1 -10 1", "STEPS and EVERY must be positive integers"},
    {"run euler rotation 1 0 0.1 ten 1", "STEPS and EVERY must be positive integers"},
    {"run euler rotation 1 0 0.1 10 3", "STEPS must be a multiple of EVERY"},
    {"run euler rotation 1 0 -0.1 10 1", "STEP must be a positive finite number"},
    {"run euler rotation 1 0 0 10 1", "STEP must be a positive finite number"},
    {"run euler rotation nan 0 0.1 10 1", "Y0 and Y1 must be finite numbers"},
    {"run euler rotation 1 inf 0.1 10 1", "Y0 and Y1 must be finite numbers"},
    {"rows euler rotation 1 0 0.1 0", "STEPS and EVERY must be positive integers"},
    {"experiment euler rotation 0", "STEPS must be a positive integer"},
    {"experiment euler rotation 1000001", "the step count must be from 1 to 1000000"},
    {"experiment euler pendulum 10", "unknown model"},
    {"stages euler rotation 600 600", "N must be a whole number from 0 to STEPS - 1"},
    {"stages euler rotation 600 -1", "N must be a whole number from 0 to STEPS - 1"},
    {"stages euler rotation 600 first", "N must be a whole number from 0 to STEPS - 1"},
    {"stages leapfrog rotation 600 0", "unknown method"},
};

class SlopesRunsMisuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(SlopesRunsMisuse, SaysWhatIsWrongWithStatusTwo) {
  const Answer answer = ask(GetParam().arguments);
  EXPECT_EQ(answer.status, 2) << answer.out;
  EXPECT_NE(answer.out.find(GetParam().says), std::string::npos) << answer.out;
  EXPECT_NE(answer.out.find("usage: slopes-runs"), std::string::npos) << answer.out;
}

INSTANTIATE_TEST_SUITE_P(Arguments, SlopesRunsMisuse, ::testing::ValuesIn(misuses));

// A reader that cannot take the output is a failure, said, not a success.
TEST(SlopesRuns, AFullStandardOutputIsAFailure) {
  const Answer answer =
      ask("states " + std::string("$('" SLOPES_RUNS "' programs | head -1 | cut -d' ' -f1)"), " 2>&1 >/dev/full");
  EXPECT_EQ(answer.status, 1);
  EXPECT_NE(answer.out.find("slopes-runs: cannot write standard output"), std::string::npos) << answer.out;
}

}  // namespace

// The stiff decay, a model of the tools alone, is listed with no program.
TEST(SlopesRuns, ListsTheStiffDecayWithNoProgram) {
  const Answer answer = ask("models");
  EXPECT_EQ(answer.status, 0);
  EXPECT_NE(answer.out.find("\nstiff-decay - stiff linear decay\n"), std::string::npos) << answer.out;
}

// Explicit Euler on y' = λy multiplies y by c = 1 + hλ a step: y_n = c^n y_0,
// each of the n products one rounding, as each step is. On the stiff
// decay's fast mode (λ = -50, y0(0) = 1) at 30 steps (h = 1/30, c = -2/3)
// the run oscillates and dies out; at 15 (c = -7/3) it oscillates and
// grows. The slow mode (λ = -1) decays at both.
TEST(SlopesRuns, ExplicitEulerOnTheStiffDecayIsItsClosedForm) {
  for (const long steps : {30L, 15L}) {
    const double h = 1.0 / static_cast<double>(steps);
    char step[64];
    std::snprintf(step, sizeof step, "%a", h);
    const Answer answer = ask("run euler stiff-decay 1 1 " + std::string(step) + " " + std::to_string(steps) + " 1");
    ASSERT_EQ(answer.status, 0) << answer.out;
    const double rate[2] = {-50, -1};
    double power[2] = {1, 1};
    long rows = 0;
    std::size_t at = 0;
    for (long n = 0; n <= steps; ++n) {
      const std::size_t end = answer.out.find('\n', at);
      ASSERT_NE(end, std::string::npos) << steps << " steps: row " << n << " missing";
      long index = -1;
      double t = 0;
      double y[2] = {0, 0};
      ASSERT_EQ(std::sscanf(answer.out.substr(at, end - at).c_str(), "%ld %la %la %la", &index, &t, &y[0], &y[1]), 4);
      EXPECT_EQ(index, n);
      for (int k = 0; k < 2; ++k) {
        // A few roundings a step on either side, the step's sum cancelling
        // up to 2.5 times at c = -2/3: within a relative 4n ulps.
        EXPECT_NEAR(y[k], power[k], 4.0 * static_cast<double>(n) * 0x1p-52 * std::fabs(power[k]))
            << steps << " steps, y" << k << " at step " << n;
        power[k] = power[k] * (1 + h * rate[k]);
      }
      at = end + 1;
      ++rows;
    }
    EXPECT_EQ(rows, steps + 1);
    EXPECT_EQ(at, answer.out.size());
  }
}

// The same runs as "1.txt" rows, as kept: at 30 steps y0 flips sign and
// shrinks by 2/3 a step; at 15 it flips and grows by 7/3, to -330866.
TEST(SlopesRuns, TheStiffDecaysExperimentsAsKept) {
  const Answer inside = ask("experiment euler stiff-decay 30 | head -4");
  EXPECT_EQ(inside.out,
            "            0.000000            1.000000            1.000000\n"
            "            0.033333           -0.666667            0.966667\n"
            "            0.066667            0.444444            0.934444\n"
            "            0.100000           -0.296296            0.903296\n");
  const Answer outside = ask("experiment euler stiff-decay 15 | tail -2");
  EXPECT_EQ(outside.out,
            "            0.933333       141799.596202            0.380640\n"
            "            1.000000      -330865.724472            0.355264\n");
}
