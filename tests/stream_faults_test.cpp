#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_run.hpp"

namespace {

namespace fs = std::filesystem;

// Every fault is set against a good run: what the fault does not touch must
// come out byte for byte the same.
class StreamFaults : public ProgramDirectory {
 protected:
  void SetUp() override {
    ProgramDirectory::SetUp();
    good_ = run(ONESLOPE);
    ASSERT_EQ(good_.status, 0);
    ASSERT_EQ(good_.err, "");
    ASSERT_EQ(lines_of(good_.file).size(), 601u);
    fs::remove(dir_ / "1.txt");
  }

  ProgramRun good_;
};

TEST_F(StreamFaults, ResultsFileThatIsADirectory) {
  fs::create_directory(dir_ / "1.txt");
  const ProgramRun run = this->run(ONESLOPE);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, good_.out);
  EXPECT_EQ(run.err, "oneslope: cannot create 1.txt: Is a directory\n");
}

TEST_F(StreamFaults, ResultsFileOnAFullDevice) {
  fs::create_symlink("/dev/full", dir_ / "1.txt");
  const ProgramRun run = this->run(ONESLOPE);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, good_.out);
  EXPECT_EQ(run.err, "oneslope: cannot write 1.txt: No space left on device\n");
}

TEST_F(StreamFaults, ResultsFileInADirectoryThatMayNotBeWritten) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  fs::create_directory(dir_ / "locked");
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const ProgramRun run = this->run(ONESLOPE, "cd locked && \"$PROGRAM\"");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, good_.out);
  EXPECT_EQ(run.err, "oneslope: cannot create 1.txt: Permission denied\n");
}

TEST_F(StreamFaults, OlderLongerResultsFileIsTruncated) {
  std::ofstream(dir_ / "1.txt") << std::string(100000, 'x');
  const ProgramRun run = this->run(ONESLOPE);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.file, good_.file);
}

TEST_F(StreamFaults, ConsoleOnAFullDevice) {
  const ProgramRun run = this->run(ONESLOPE, "\"$PROGRAM\" >/dev/full");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.file, good_.file);
  EXPECT_EQ(run.err, "oneslope: cannot write standard output: No space left on device\n");
}

// With standard output closed, "1.txt" would be the first free descriptor:
// the console text must not land in it.
TEST_F(StreamFaults, ConsoleClosedFromTheStart) {
  const ProgramRun run = this->run(ONESLOPE, "\"$PROGRAM\" >&-");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.file, good_.file);
  EXPECT_EQ(run.err, "oneslope: cannot write standard output: Bad file descriptor\n");
}

// The reader is gone before the first write: the default SIGPIPE would end
// the run with the file still empty.
TEST_F(StreamFaults, ConsoleReaderGoneBeforeTheRun) {
  const ProgramRun run =
      this->run(ONESLOPE, "{ sleep 0.2; \"$PROGRAM\"; echo $? >\"$STATUS\"; } | true");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.file, good_.file);
}

TEST_F(StreamFaults, ConsoleReaderTakesOnlyTheFirstLines) {
  const ProgramRun run = this->run(ONESLOPE, "{ \"$PROGRAM\"; echo $? >\"$STATUS\"; } | head -3");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, good_.out.substr(0, good_.out.find("\nt ") + 62));
  EXPECT_EQ(run.file, good_.file);
}

}  // namespace
