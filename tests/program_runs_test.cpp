#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "program_files.hpp"
#include "program_run.hpp"
#include "rows.hpp"
#include "tools/program_list.hpp"

namespace {

// A program of the list: its built file and its plan.
struct BuiltProgram {
  const char* name;
  const char* path;
  RunPlan plan;
};

std::vector<BuiltProgram> programs() {
  std::vector<BuiltProgram> all;
  for (const ProgramFile& file : program_files) {
    const Program* entry = program_list.find(file.name);
    if (entry != nullptr) all.push_back({file.name, file.path, entry->plan()});
  }
  return all;
}

void PrintTo(const BuiltProgram& param, std::ostream* out) { *out << param.name; }

class ProgramRuns : public ProgramDirectory, public ::testing::WithParamInterface<BuiltProgram> {};

// Every program of the build is in the list the tools read, and the other
// way round.
TEST(ProgramList, NamesEveryProgramOfTheBuild) {
  EXPECT_EQ(programs().size(), sizeof program_files / sizeof program_files[0]);
  EXPECT_EQ(program_list.size(), sizeof program_files / sizeof program_files[0]);
}

// Banner, one empty line, the header and a row for the start and for each
// block; every row's three fields padded to 20 (no value of the programs
// needs more).
TEST_P(ProgramRuns, ConsoleTable) {
  const RunPlan& plan = GetParam().plan;
  const ProgramRun run = this->run(GetParam().path);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 3u + 1u + static_cast<unsigned>(plan.block_count));
  EXPECT_EQ(lines[0], plan.banner);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "t                   y0                  y1                  ");
  for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 60u) << lines[i];
  EXPECT_EQ(run.out.back(), '\n');
}

// A row for the start and for every step.
TEST_P(ProgramRuns, ResultsFile) {
  const RunPlan& plan = GetParam().plan;
  const ProgramRun run = this->run(GetParam().path);
  const std::vector<std::string> rows = lines_of(run.file);
  ASSERT_EQ(rows.size(), 1u + static_cast<unsigned>(plan.block_count * plan.steps_per_block));
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 60u) << row;
  EXPECT_EQ(run.file.back(), '\n');
}

// The kept outputs are what every build on every processor must print.
TEST_P(ProgramRuns, PrintsTheKeptOutputsByteForByte) {
  const ProgramRun run = this->run(GetParam().path);
  const std::filesystem::path expected = std::filesystem::path(EXPECTED_OUTPUTS) / GetParam().name;
  EXPECT_EQ(run.out, read_file(expected / "console.txt"));
  EXPECT_EQ(run.file, read_file(expected / "1.txt"));
}

TEST_P(ProgramRuns, EachConsoleRowRepeatsTheLastFileRowOfItsBlock) {
  const RunPlan& plan = GetParam().plan;
  const ProgramRun run = this->run(GetParam().path);
  const std::vector<std::string> console = lines_of(run.out);
  const std::vector<std::string> file = lines_of(run.file);
  ASSERT_EQ(console.size(), 4u + static_cast<unsigned>(plan.block_count));
  ASSERT_EQ(file.size(), 1u + static_cast<unsigned>(plan.block_count * plan.steps_per_block));
  for (int block = 0; block <= plan.block_count; ++block) {
    const Row shown = parse_row(console[3 + block]);
    const Row stored = parse_row(file[plan.steps_per_block * block]);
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
  const BuiltProgram& program = GetParam();
  const RunPlan& plan = program.plan;
  ASSERT_NE(std::string(STRACE), "") << "strace is needed to see the writes (Debian: apt-get install strace)";
  // LeakSanitizer cannot work under ptrace; the other runs check for leaks.
  const ProgramRun run = this->run(program.path,
                                   "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" STRACE
                                   "' -o trace -e trace=write -e signal=none -xx -s 4096 \"$PROGRAM\"");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Write> writes = writes_in(read_file(dir_ / "trace"));
  const int console = 1;
  std::vector<int> order = {console, console, console, console, -1};
  for (int block = 0; block < plan.block_count; ++block) {
    order.insert(order.end(), static_cast<std::size_t>(plan.steps_per_block), -1);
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

INSTANTIATE_TEST_SUITE_P(AllPrograms, ProgramRuns, ::testing::ValuesIn(programs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
