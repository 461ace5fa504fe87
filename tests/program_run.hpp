#pragma once
// Runs the real programs through /bin/sh in a fresh temporary directory, so
// that redirections, pipes and the working-directory file are the real ones.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "text_files.hpp"

struct ProgramRun {
  std::string out;  // standard output, as captured by the command
  std::string err;
  std::string file;  // "1.txt" afterwards
  int status = -1;
};

class ProgramDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/slopes-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  // `command` runs in the directory with $PROGRAM set; its standard output
  // and error go to "out" and "err" unless it redirects them itself, and
  // $STATUS names the file that takes the program's exit status.
  ProgramRun run(const std::string& program, const std::string& command = "\"$PROGRAM\"") {
    const std::string script = "D='" + dir_.string() + "'; cd \"$D\" && PROGRAM='" + program +
                               "' STATUS=\"$D/status\"; { " + command +
                               "; } >\"$D/out\" 2>\"$D/err\"; s=$?; "
                               "test -f \"$D/status\" || echo $s >\"$D/status\"";
    std::filesystem::remove(dir_ / "status");
    EXPECT_EQ(std::system(("sh -c '" + escape(script) + "'").c_str()), 0);
    ProgramRun result;
    result.out = read_file(dir_ / "out");
    result.err = read_file(dir_ / "err");
    result.file = read_file(dir_ / "1.txt");
    result.status = std::atoi(read_file(dir_ / "status").c_str());
    return result;
  }

  // The command text that starts `program` without privileges, for a fault
  // root would never meet (root may write anywhere). As root, as in CI, it
  // runs as nobody a copy of the program in the directory, which nobody may
  // then enter and read; any other user is unprivileged already.
  std::string unprivileged(const std::string& program) {
    namespace fs = std::filesystem;
    if (geteuid() != 0) return quoted(program);
    const fs::perms readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
    const fs::path copy = dir_ / "unprivileged" / fs::path(program).filename();
    fs::create_directory(copy.parent_path());
    fs::copy_file(program, copy);
    for (const fs::path& path : {dir_, copy.parent_path(), copy}) fs::permissions(path, readable);
    return "setpriv --reuid=nobody --regid=nogroup --clear-groups " + quoted(copy.string());
  }

  std::filesystem::path dir_;

 private:
  static std::string quoted(const std::string& text) { return "'" + escape(text) + "'"; }

  static std::string escape(const std::string& text) {
    std::string escaped;
    for (char c : text) escaped += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return escaped;
  }
};
