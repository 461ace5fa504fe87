// The runs tool's answers to what it cannot do: every misuse is a message
// naming it and status 2, never a crash, a hang or a run of something else.
#include <gtest/gtest.h>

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
