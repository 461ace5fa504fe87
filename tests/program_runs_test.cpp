#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "program_run.hpp"
#include "rows.hpp"

namespace {

struct Program {
  const char* path;
  const char* banner;
  int steps_per_block;
  // Rows the tables must show, by their index in each table.
  std::vector<std::pair<int, const char*>> console_rows;
  std::vector<std::pair<int, const char*>> file_rows;
};

const Program programs[] = {
    {ONESLOPE,
     "Programma C++ PROSTOI METOD EILERA ",
     30,
     {{0, "0                   10000               0                   "},
      {1, "0.314159265         9526.25697          3095.14758          "},
      {20, "6.28318531          10334.4394          -2.37341785         "}},
     {{0, "            0.000000        10000.000000            0.000000"},
      {1, "            0.010472        10000.000000          104.719755"},
      {600, "            6.283185        10334.439353           -2.373418"}}},
    {TWOSLOPE,
     "Programma C++ MODIF. METOD EILERA ",
     30,
     {{0, "0                   10000               0                   "},
      {20, "6.28318531          10000.009           1.14834387          "}},
     {{0, "            0.000000        10000.000000            0.000000"},
      {1, "            0.010472         9999.451689          104.719755"}}},
    {FOURSLOPE,
     "Programma C++ METOD RUNGE-KUTTA ",
     10,
     {{0, "0                   10                  0                   "},
      {1, "0.025               5.30185465          -273.709292         "},
      {2, "0.05                -0.837024228        -206.75018          "},
      {20, "0.5                 -0.409811185        2.16895303          "}},
     {{0, "            0.000000           10.000000            0.000000"},
      {1, "            0.002500            9.932323          -53.634686"}}},
};

void PrintTo(const Program& param, std::ostream* out) { *out << param.path; }

class ProgramRuns : public ProgramDirectory, public ::testing::WithParamInterface<Program> {};

TEST_P(ProgramRuns, ConsoleTable) {
  const Program& program = GetParam();
  const ProgramRun run = this->run(program.path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 3u + 21u);
  EXPECT_EQ(lines[0], program.banner);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "t                   y0                  y1                  ");
  for (const auto& [index, text] : program.console_rows) EXPECT_EQ(lines[3 + index], text);
  for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 60u) << lines[i];
  EXPECT_EQ(run.out.back(), '\n');
}

TEST_P(ProgramRuns, ResultsFile) {
  const Program& program = GetParam();
  const ProgramRun run = this->run(program.path);
  const std::vector<std::string> rows = lines_of(run.file);
  ASSERT_EQ(rows.size(), 1u + 20u * static_cast<unsigned>(program.steps_per_block));
  for (const auto& [index, text] : program.file_rows) EXPECT_EQ(rows[index], text);
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 60u) << row;
  EXPECT_EQ(run.file.back(), '\n');
}

// The kept outputs are what every build on every processor must print.
TEST_P(ProgramRuns, PrintsTheKeptOutputsByteForByte) {
  const std::string name = std::filesystem::path(GetParam().path).filename().string();
  const ProgramRun run = this->run(GetParam().path);
  const std::filesystem::path expected = std::filesystem::path(EXPECTED_OUTPUTS) / name;
  EXPECT_EQ(run.out, read_file(expected / "console.txt"));
  EXPECT_EQ(run.file, read_file(expected / "1.txt"));
}

TEST_P(ProgramRuns, EachConsoleRowRepeatsTheLastFileRowOfItsBlock) {
  const Program& program = GetParam();
  const ProgramRun run = this->run(program.path);
  const std::vector<std::string> console = lines_of(run.out);
  const std::vector<std::string> file = lines_of(run.file);
  ASSERT_EQ(console.size(), 24u);
  ASSERT_EQ(file.size(), 1u + 20u * static_cast<unsigned>(program.steps_per_block));
  for (int block = 0; block <= 20; ++block) {
    const Row shown = parse_row(console[3 + block]);
    const Row stored = parse_row(file[program.steps_per_block * block]);
    // the coarser of the two texts: 9 significant digits or 6 decimals
    const auto tolerance = [](double v) { return 5e-7 + 5e-9 * std::abs(v); };
    EXPECT_NEAR(shown.t, stored.t, tolerance(stored.t)) << "block " << block;
    EXPECT_NEAR(shown.y0, stored.y0, tolerance(stored.y0)) << "block " << block;
    EXPECT_NEAR(shown.y1, stored.y1, tolerance(stored.y1)) << "block " << block;
  }
}

TEST_P(ProgramRuns, SameBytesWhateverTheArgumentsAndHowOftenItRuns) {
  const ProgramRun first = this->run(GetParam().path);
  const ProgramRun again = this->run(GetParam().path, "\"$PROGRAM\" --help -x 1.txt");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(again.file, first.file);
}

struct Write {
  int fd;
  std::string bytes;
};

// The writes strace saw, in order: "write(3, "\x20...", 61) = 61".
std::vector<Write> writes_in(const std::string& trace) {
  static const std::regex call(R"re(^write\((\d+), "((?:\\x[0-9a-f]{2})*)", \d+\)\s+=\s+\d+$)re");
  std::vector<Write> writes;
  for (const std::string& line : lines_of(trace)) {
    std::smatch match;
    if (!std::regex_match(line, match, call)) continue;
    std::string bytes;
    const std::string hex = match[2];
    for (std::size_t i = 0; i < hex.size(); i += 4) {
      bytes += static_cast<char>(std::stoi(hex.substr(i + 2, 2), nullptr, 16));
    }
    writes.push_back({std::stoi(match[1]), bytes});
  }
  return writes;
}

// Every line is flushed at its end, with one write of its own; the console
// shows a block's state after the file has it: banner, empty line, header
// and initial row, the file's initial row, then each block's file rows
// followed by its console row.
TEST_P(ProgramRuns, OneWriteALineInTheDriversOrder) {
  const Program& program = GetParam();
  ASSERT_NE(std::string(STRACE), "") << "strace is needed to see the writes (Debian: apt-get install strace)";
  // LeakSanitizer cannot work under ptrace; the other runs check for leaks.
  const ProgramRun run = this->run(program.path,
                                   "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" STRACE
                                   "' -o trace -e trace=write -e signal=none -xx -s 4096 \"$PROGRAM\"");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Write> writes = writes_in(read_file(dir_ / "trace"));
  const int console = 1;
  std::vector<int> order = {console, console, console, console, -1};
  for (int block = 0; block < 20; ++block) {
    order.insert(order.end(), static_cast<std::size_t>(program.steps_per_block), -1);
    order.push_back(console);
  }
  ASSERT_EQ(writes.size(), order.size());
  std::string console_text;
  std::string file_text;
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const Write& write = writes[i];
    EXPECT_EQ(write.bytes.find('\n'), write.bytes.size() - 1) << "write " << i << " is not one line";
    EXPECT_EQ(write.fd == console, order[i] == console) << "write " << i << " to descriptor " << write.fd;
    (write.fd == console ? console_text : file_text) += write.bytes;
  }
  EXPECT_EQ(console_text, run.out);
  EXPECT_EQ(file_text, run.file);
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, ProgramRuns, ::testing::ValuesIn(programs),
                         [](const auto& info) {
                           const std::string path = info.param.path;
                           return path.substr(path.rfind('/') + 1);
                         });

}  // namespace
