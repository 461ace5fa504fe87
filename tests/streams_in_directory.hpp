#pragma once
// The result streams in this process, in a temporary directory, with
// standard output going to the file "console" for the length of the test.

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "program_run.hpp"

class StreamsInDirectory : public ProgramDirectory {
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
