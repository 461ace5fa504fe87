// slopes-runs system as a user runs it: the programs' runs typed as text
// to their kept bytes, a fault in the text said with its place, misused
// arguments, and a run that stops being finite.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// status keeps -1 where the temporary file or the pipe could not be opened; a child that ran gives
// 0 or more, so the two cannot be confused.
struct Answer {
  int status = -1;
  std::string out, err;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs slopes-runs with `arguments` (shell words); standard error kept
// apart in a temporary file.
Answer ask(const std::string& arguments) {
  Answer answer;
  // mkstemp writes the unique name over the X's, so the path must be a writable array and not a
  // pointer to a literal. The shell opens the file again by name, which is why fd can be closed at
  // once.
  char err_path[] = "/tmp/slopes-runs-system-XXXXXX";
  const int fd = mkstemp(err_path);
  if (fd < 0) return answer;
  close(fd);
  // The shell splits `arguments`, so the double quotes inside them keep a system's text one
  // argument, blanks and new lines included.
  std::FILE* pipe = popen(("'" SLOPES_RUNS "' " + arguments + " 2>" + err_path).c_str(), "r");
  if (pipe != nullptr) {
    char buffer[4096];
    // Read to the end before pclose: closing the pipe earlier could end the child by SIGPIPE and
    // cut its output short.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) answer.out.append(buffer, n);
    const int status = pclose(pipe);
    // Death by a signal becomes 128 plus its number, as shells report it: signal 6 gives 134.
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  answer.err = read_file(err_path);
  std::remove(err_path);
  return answer;
}

struct ProgramRun {
  const char* program;
  const char* arguments;
};

void PrintTo(const ProgramRun& run, std::ostream* out) { *out << run.program; }

// The \n in twoslope's text reaches the program as a real new line while the other texts use ;, so
// both separators are tried through the shell.
const ProgramRun program_runs[] = {
    {"oneslope", "system euler \"y0' = -y1; y1' = y0\" 10000 0 0 6.283185307179586 600"},
    {"twoslope", "system modified-euler \"y0' = -y1\ny1' = y0\" 10000 0 0 6.283185307179586 600"},
    {"fourslope",
     "system runge-kutta \"y0' = y1; y1' = -(0.15*y1 + 2*y0 + 0.2*y0*y0*y0)/0.01\" 10 0 0 0.5 200"},
};

class SlopesRunsSystem : public ::testing::TestWithParam<ProgramRun> {};

TEST_P(SlopesRunsSystem, TypedAsTextIsTheProgramsRun) {
  const Answer answer = ask(GetParam().arguments);
  EXPECT_EQ(answer.status, 0) << answer.err;
  EXPECT_EQ(answer.err, "");
  EXPECT_EQ(answer.out, read_file(std::string(EXPECTED_OUTPUTS) + "/" + GetParam().program + "/1.txt"));
}

INSTANTIATE_TEST_SUITE_P(Programs, SlopesRunsSystem, ::testing::ValuesIn(program_runs));

struct Misuse {
  const char* arguments;
  int status;
  const char* says;
};

// Status 2 goes with arguments that are refused, 1 with a run that began and stopped being finite.
// 0x1p1 is 2, above T0, so it is its hexadecimal form that is refused.
const Misuse misuses[] = {
    {"system euler \"y1' = y0 +* 2\" 1 0 0 1 10", 2,
     "slopes-runs: the system: column 11: a number, a name or ( expected after +\n"},
    {"system euler \"y0' = y0\" 1 0 0 1 0", 2, "slopes-runs: STEPS must be a whole number from 1 to 1000000\n"},
    {"system euler \"y0' = y0\" 1 0 0 1 1000001", 2, "slopes-runs: STEPS must be a whole number from 1 to 1000000\n"},
    {"system euler \"y0' = y0\" 1 0 1 1 10", 2, "slopes-runs: T0 and T1 must be decimal numbers, T1 above T0\n"},
    {"system euler \"y0' = y0\" 1 0 0 0x1p1 10", 2, "slopes-runs: T0 and T1 must be decimal numbers, T1 above T0\n"},
    {"system euler \"y0' = y0\" nan 0 0 1 10", 2, "slopes-runs: Y0 and Y1 must be decimal numbers\n"},
    {"system leapfrog \"y0' = y0\" 1 0 0 1 10", 2, "slopes-runs: unknown method\n"},
    {"system euler \"y0' = y0^4\" 10 0 0 1 10", 1, "slopes-runs: the state is not finite at step 5, t = 0.5\n"},
};

class SlopesRunsSystemMisuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(SlopesRunsSystemMisuse, SaysWhatIsWrong) {
  const Answer answer = ask(GetParam().arguments);
  EXPECT_EQ(answer.status, GetParam().status);
  // Only the first line is compared. With no new line in err, find gives npos, npos + 1 wraps to 0
  // and the empty string fails the comparison.
  EXPECT_EQ(answer.err.substr(0, answer.err.find('\n') + 1), GetParam().says);
}

INSTANTIATE_TEST_SUITE_P(Arguments, SlopesRunsSystemMisuse, ::testing::ValuesIn(misuses));

// The rows before the state that is no longer finite are all written.
TEST(SlopesRunsSystemEnd, WritesTheRowsBeforeIt) {
  const Answer answer = ask("system euler \"y0' = y0^4\" 10 0 0 1 10");
  EXPECT_EQ(answer.out.substr(0, answer.out.find('\n') + 1),
            "            0.000000           10.000000            0.000000\n");
  // Steps 0 to 4, t = 0 to 0.4, are the five rows; step 5 is the one not finite.
  EXPECT_EQ(std::count(answer.out.begin(), answer.out.end(), '\n'), 5);
}

}  // namespace
