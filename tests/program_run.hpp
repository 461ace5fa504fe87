#pragma once
// Runs the real programs through /bin/sh in a fresh temporary directory, so
// that redirections, pipes and the working-directory file are the real ones.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// Only a regular file: "1.txt" may be a link to /dev/full, which never ends.
inline std::string read_file(const std::filesystem::path& path) {
  if (!std::filesystem::is_regular_file(path)) return "";
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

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

  std::filesystem::path dir_;

 private:
  static std::string escape(const std::string& text) {
    std::string escaped;
    for (char c : text) escaped += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return escaped;
  }
};
