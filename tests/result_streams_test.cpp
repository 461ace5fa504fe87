#include "harness/result_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "program_run.hpp"

namespace {

// ResultStreams in this process, in a temporary directory, with standard
// output going to a file for the length of the test.
class ResultStreamsInDirectory : public ProgramDirectory {
 protected:
  void SetUp() override {
    ProgramDirectory::SetUp();
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    saved_stdout_ = dup(STDOUT_FILENO);
    const int console = open("console", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(console, STDOUT_FILENO);
    close(console);
  }
  void TearDown() override {
    dup2(saved_stdout_, STDOUT_FILENO);
    close(saved_stdout_);
    std::filesystem::current_path(previous_dir_);
    ProgramDirectory::TearDown();
  }
  std::string console() { return read_file(dir_ / "console"); }
  std::string file() { return read_file(dir_ / "1.txt"); }

 private:
  std::filesystem::path previous_dir_;
  int saved_stdout_ = -1;
};

TEST_F(ResultStreamsInDirectory, PadsShortTextsAndWritesLongOnesWhole) {
  {
    ResultStreams streams;
    streams.write_console_row(1e23, State{-0.0, -1.5e-5});
    streams.write_file_row(1e23, State{-0.0, -1e-9});
    EXPECT_TRUE(streams.close());
  }
  EXPECT_EQ(console(), "1e+023              0                   -1.5e-005           \n");
  EXPECT_EQ(file(),
            "99999999999999992000000.000000"
            "            0.000000"
            "           -0.000000\n");
}

TEST_F(ResultStreamsInDirectory, BannerKeepsItsBlankAndOneEmptyLineFollows) {
  {
    ResultStreams streams;
    streams.write_banner("Programma ");
    streams.write_header();
  }
  EXPECT_EQ(console(), "Programma \n\nt                   y0                  y1                  \n");
  EXPECT_EQ(file(), "");
}

// A row wider than the 512-byte line buffer is written whole, in order.
TEST_F(ResultStreamsInDirectory, RowWiderThanTheBuffer) {
  const double largest = 1.7976931348623157e308;
  {
    ResultStreams streams;
    streams.write_file_row(largest, State{-largest, 1});
  }
  const std::string text = "17976931348623157" + std::string(292, '0') + ".000000";
  EXPECT_EQ(file(), text + "-" + text + "            1.000000\n");
}

}  // namespace
