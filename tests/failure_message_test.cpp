/*
 * Checks the one-line messages a program prints about its results file: that it cannot write it,
 * is waiting for it, or has no lock on it. Each test turns an invocation path into a short name
 * with program_name, has a line built in a buffer of max_failure_line characters, and compares
 * exactly the returned length, line end included. The last two tests use names of hundreds of
 * characters or more, where only the name may give way.
 */
#include "harness/failure_message.hpp"

#include <gtest/gtest.h>

#include <string>

#include "harness/line_end.hpp"
#include "harness/results_file_errors.hpp"

namespace {

// invoked_as may be null; name is what must come out, with "slopes" standing in when nothing is
// left after the directory and the .exe are removed.
struct NameCase {
  const char* invoked_as;
  const char* name;
};

TEST(ProgramName, LastComponentWithoutExe) {
  const NameCase cases[] = {
      {"/usr/bin/rk4", "rk4"},
      {"C:\\bin\\heun.EXE", "heun"},
      {"euler.exe", "euler"},
      {"./rk4", "rk4"},
      {"", "slopes"},
      {nullptr, "slopes"},
      {"/usr/bin/", "slopes"},
      {".exe", "slopes"},
  };
  for (const NameCase& c : cases) {
    const ProgramName name = program_name(c.invoked_as);
    // The name is read by its length, so the comparison also catches an extension left inside it:
    // "euler.exe" must give 5 characters, not 9.
    EXPECT_EQ(std::string(name.text, name.length), c.name) << (c.invoked_as ? c.invoked_as : "null");
  }
}

// The message as a string. invoked_as outlives both calls, so the name can be used while the line
// is built.
std::string line_for(const std::string& invoked_as, const char* reason) {
  char line[max_failure_line];
  const std::size_t length =
      failure_line(line, program_name(invoked_as.c_str()), "write", "1.txt", reason);
  EXPECT_LE(length, max_failure_line);
  return std::string(line, length);
}

// The platform's own line end, so the expected texts hold wherever the tests are built.
const std::string line_end(platform::line_end.bytes, platform::line_end.length);

TEST(FailureLine, NameWhatFileReasonAndLineEnd) {
  EXPECT_EQ(line_for("/usr/bin/rk4", "No space left on device"),
            "rk4: cannot write 1.txt: No space left on device" + line_end);
}

TEST(FailureLine, NoteAfterTheReason) {
  char line[max_failure_line];
  const std::size_t length = failure_line(line, program_name("euler"), "write", "1.txt",
                                          "File too large", "1.txt ends in a cut row");
  EXPECT_EQ(std::string(line, length),
            "euler: cannot write 1.txt: File too large; 1.txt ends in a cut row" + line_end);
}

TEST(FailureLine, ReasonsOfTheResultsFile) {
  EXPECT_STREQ(failure_reason(platform::error_same_file_as_console),
               "it is the file standard output goes to");
  EXPECT_STREQ(failure_reason(platform::error_same_file_as_diagnostics),
               "it is the file standard error goes to");
  EXPECT_STREQ(failure_reason(platform::error_in_use_by_another_program),
               "another program is still using it");
}

TEST(WaitingLine, WhoHoldsTheFileWhereKnown) {
  char line[max_failure_line];
  std::size_t length = waiting_line(line, program_name("./rk4"), "1.txt", "flock, pid 4242");
  EXPECT_EQ(std::string(line, length),
            "rk4: waiting for another program using 1.txt (flock, pid 4242)" + line_end);
  // With no holder known, the brackets go too. The buffer still has the longer first line in it,
  // so only the returned length marks where this one ends.
  length = waiting_line(line, program_name("./rk4"), "1.txt", "");
  EXPECT_EQ(std::string(line, length), "rk4: waiting for another program using 1.txt" + line_end);
}

// The whole warning, never cut: a host without locks says what it risks.
TEST(NoLockLine, SaysWhatTwoRunsAtOnceWouldDo) {
  char line[max_failure_line];
  const std::string long_name(700, 'n');
  for (const std::string& name : {std::string("rk4"), long_name}) {
    const std::size_t length = no_lock_line(line, program_name(name.c_str()), "1.txt");
    const std::string text(line, length);
    const std::string rest =
        ": no lock on 1.txt: this build cannot take one; another run writing it at the same time would mix their "
        "rows" + line_end;
    // Without this check a line shorter than rest would make the unsigned subtraction below wrap
    // round, and substr would throw.
    ASSERT_GT(text.size(), rest.size());
    EXPECT_EQ(text.substr(text.size() - rest.size()), rest);
    // Three characters suit both names: all of "rk4", and the start of the long one, however much
    // of it was kept.
    EXPECT_EQ(text.substr(0, 3), name.substr(0, 3));
  }
}

// A name too long for the line is shortened; the reason and the line end
// always stay whole.
TEST(FailureLine, LongNamesAreShortenedNeverTheReason) {
  const std::string reason = "Disk quota exceeded";
  const std::string rest = ": cannot write 1.txt: " + reason + line_end;
  for (const std::size_t length : {300u, 600u, 5000u}) {
    const std::string name(length, 'n');
    const std::string line = line_for("/some/where/" + name, reason.c_str());
    ASSERT_GT(line.size(), rest.size());
    // What precedes the fixed part is taken by length alone; the next check proves that the split
    // fell in the right place.
    const std::string shown = line.substr(0, line.size() - rest.size());
    EXPECT_EQ(line.substr(shown.size()), rest) << length;
    // The shortened name must be a plain prefix, so a mark such as "..." at the cut would fail
    // here.
    EXPECT_EQ(shown, name.substr(0, shown.size())) << length;
    EXPECT_GE(shown.size(), 64u) << "still recognisable";
  }
}

}  // namespace
