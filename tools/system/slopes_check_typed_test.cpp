// slopes-check --model-text as a user runs it, in a temporary directory: a
// pendulum's table by slopes-runs system, one digit of it changed, and the
// checker naming the row; the rotation program's kept rows as a typed
// system's; and each misuse of the options.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Answer {
  int status = -1;
  std::string out, err;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

const char* const pendulum = "\"y0' = y1; y1' = -sin(y0)\"";

class TypedCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/slopes-check-typed-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `program` with `arguments` (shell words) in the directory.
  Answer ask(const char* program, const std::string& arguments) {
    Answer answer;
    const std::string command =
        "cd '" + dir_.string() + "' && '" + program + "' " + arguments + " 2>'" + (dir_ / "err").string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return answer;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) answer.out.append(buffer, n);
    const int status = pclose(pipe);
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    answer.err = read_file(dir_ / "err");
    return answer;
  }

  // The pendulum from (1, 0) over t = 0 ... 10 in 100 steps of classical
  // Runge-Kutta, as slopes-runs system writes it.
  std::string pendulum_table() {
    return ask(SLOPES_RUNS, std::string("system runge-kutta ") + pendulum + " 1 0 0 10 100").out;
  }

  fs::path dir_;
};

TEST_F(TypedCheck, APendulumsTableIsItsRun) {
  write_file(dir_ / "pendulum.txt", pendulum_table());
  const Answer answer =
      ask(SLOPES_CHECK, std::string("--model-text ") + pendulum + " --method runge-kutta --steps 100 pendulum.txt");
  EXPECT_EQ(answer.status, 0) << answer.out << answer.err;
  EXPECT_EQ(answer.out.substr(0, answer.out.find('\n')),
            "pendulum.txt: identical to the exact run: classical Runge-Kutta on the typed system, 100 steps");
}

// The same system from a file, on lines of its own, its constant a
// parameter (-1 * sin(y0) is -sin(y0) exactly).
TEST_F(TypedCheck, ASystemFromAFile) {
  write_file(dir_ / "pendulum.txt", pendulum_table());
  write_file(dir_ / "pendulum.model", "g = 1\ny0' = y1\ny1' = -g*sin(y0)\n");
  const Answer answer = ask(SLOPES_CHECK, "--model-file pendulum.model --method runge-kutta --steps 100 pendulum.txt");
  EXPECT_EQ(answer.status, 0) << answer.out << answer.err;
}

// Row 37 (t = 3.7, line 38) with the last digit of y1 one more: that row
// is named, the digits of both shown, the difference one unit.
TEST_F(TypedCheck, OneChangedDigitIsNamedByItsRow) {
  std::string table = pendulum_table();
  std::size_t line_start = 0;
  for (int line = 1; line < 38; ++line) line_start = table.find('\n', line_start) + 1;
  const std::size_t last_digit = table.find('\n', line_start) - 1;
  ASSERT_EQ(table.substr(line_start, 20), "            3.700000");
  ASSERT_LT(table[last_digit], '9');
  ++table[last_digit];
  write_file(dir_ / "pendulum.txt", table);
  const Answer answer =
      ask(SLOPES_CHECK, std::string("--model-text ") + pendulum + " --method runge-kutta --steps 100 pendulum.txt");
  EXPECT_EQ(answer.status, 1) << answer.out << answer.err;
  EXPECT_NE(answer.out.find("pendulum.txt: differs from the exact run of classical Runge-Kutta on the typed system, "
                            "100 steps: 1 of 101 rows, the first row 37, by up to 1 unit of the last printed digit\n"),
            std::string::npos)
      << answer.out;
  EXPECT_NE(answer.out.find("  first differing row: 37 (line 38)\n"), std::string::npos) << answer.out;
  EXPECT_NE(answer.out.find("y0 0, y1 +1 (units"), std::string::npos) << answer.out;
  // No variant is tried and the lab has no address for a typed system.
  EXPECT_EQ(answer.out.find("variant"), std::string::npos) << answer.out;
  EXPECT_EQ(answer.out.find("  lab: "), std::string::npos) << answer.out;
}

// The rotation program's kept rows are explicit Euler's run of the
// rotation typed as text, to 2 pi as its double.
TEST_F(TypedCheck, TheRotationProgramsRowsAreTheTypedRotations) {
  const Answer answer = ask(SLOPES_CHECK, "--model-text \"y0' = -y1; y1' = y0\" --method euler --steps 600 "
                                          "--until 6.283185307179586 '" EXPECTED_OUTPUTS "/oneslope/1.txt'");
  EXPECT_EQ(answer.status, 0) << answer.out << answer.err;
}

struct Misuse {
  const char* arguments;
  const char* says;
};

const Misuse misuses[] = {
    {"--model-text \"y0' = y1; y1' = -sin(y0\" --method runge-kutta --steps 100 t.txt",
     "slopes-check: the typed system: column 24: an operator or ) expected after y0\n"},
    {"--model-text \"y0' = y0\" --steps 100 t.txt", "slopes-check: a typed system's run needs --method and --steps\n"},
    {"--model-text \"y0' = y0\" --model rotation --method euler --steps 100 t.txt",
     "slopes-check: --model names a program's model, --model-text or --model-file a typed one: not both\n"},
    {"--model-text \"y0' = y0\" --model-file m.txt --method euler --steps 100 t.txt",
     "slopes-check: --model-text and --model-file name one system: not both\n"},
    {"--until 1 t.txt", "slopes-check: --until ends a typed system's run: it needs --model-text or --model-file\n"},
    {"--model-text \"y0' = y0\" --method euler --steps 100 --until ten t.txt",
     "slopes-check: --until ten: not a decimal number\n"},
    {"--model-file missing.txt --method euler --steps 100 t.txt", "slopes-check: cannot read missing.txt: "},
};

class TypedCheckMisuse : public TypedCheck, public ::testing::WithParamInterface<Misuse> {};

TEST_P(TypedCheckMisuse, SaysWhatIsWrongWithStatusTwo) {
  write_file(dir_ / "t.txt", "0 1 0\n1 1 0\n");
  const Answer answer = ask(SLOPES_CHECK, GetParam().arguments);
  EXPECT_EQ(answer.status, 2);
  EXPECT_EQ(answer.err.substr(0, std::string(GetParam().says).size()), GetParam().says) << answer.err;
}

INSTANTIATE_TEST_SUITE_P(Options, TypedCheckMisuse, ::testing::ValuesIn(misuses));

// A table whose rows fit no run of the count, and a run that stops being
// finite, are unusable, said so.
TEST_F(TypedCheck, UnusableTablesAreSaid) {
  write_file(dir_ / "t.txt", "0 10 0\n0.5 11 0\n1 12 0\n");
  Answer answer = ask(SLOPES_CHECK, "--model-text \"y0' = y0^4\" --method euler --steps 3 t.txt");
  EXPECT_EQ(answer.status, 2);
  EXPECT_NE(answer.err.find("3 rows fit no run of 3 steps"), std::string::npos) << answer.err;
  answer = ask(SLOPES_CHECK, "--model-text \"y0' = y0^4\" --method euler --steps 10 t.txt");
  EXPECT_EQ(answer.status, 2);
  EXPECT_NE(answer.err.find("the run's state is not finite at step 5, t = 0.5"), std::string::npos) << answer.err;
}

}  // namespace
