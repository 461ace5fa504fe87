// The bits of every state of each program's run, against the states kept in
// tests/expected/<program>/states.txt as hexadecimal floats.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "number_texts.hpp"
#include "text_files.hpp"
#include "tools/program_list.hpp"

namespace {

const std::filesystem::path kept_outputs = EXPECTED_OUTPUTS;

struct Output {
  std::string text;
  int status;
};

Output output_of(const std::string& command) {
  Output output{"", -1};
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.text.append(buffer, n);
  output.status = pclose(pipe);
  return output;
}

// A row of "1.txt": three right-adjusted fields of 20 in the file format.
std::string file_row(const std::string& state) {
  std::string row;
  const char* p = state.c_str();
  for (int field = 0; field < 3; ++field) {
    char* end;
    const double value = std::strtod(p, &end);
    p = end;
    const std::string number = file_text(value);
    row += std::string(number.size() < 20 ? 20 - number.size() : 0, ' ') + number;
  }
  return row;
}

class KeptStates : public ::testing::TestWithParam<const char*> {};

// A regrouped formula that moves no printed digit still changes the last
// bits of some states: every bit of every state must stay as kept.
TEST_P(KeptStates, EveryStateOfTheRunBitForBit) {
  const Output run = output_of(std::string("'") + SLOPES_RUNS + "' states " + GetParam());
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> states = lines_of(run.text);
  const std::vector<std::string> kept = lines_of(read_file(kept_outputs / GetParam() / "states.txt"));
  ASSERT_FALSE(kept.empty());
  ASSERT_EQ(states.size(), kept.size());
  int differing = 0;
  for (std::size_t step = 0; step < kept.size(); ++step) {
    if (states[step] == kept[step]) continue;
    if (differing++ == 0) {
      ADD_FAILURE() << "first difference after step " << step << "\n   run:  " << states[step]
                    << "\n   kept: " << kept[step];
    }
  }
  EXPECT_EQ(differing, 0) << "states that differ from the kept ones";
  EXPECT_EQ(run.text.back(), '\n');
}

// The kept states are those the program prints: in the file's format they
// are the kept "1.txt", row for row.
TEST_P(KeptStates, AreTheRowsOfTheKeptResultsFile) {
  const std::vector<std::string> states = lines_of(read_file(kept_outputs / GetParam() / "states.txt"));
  const std::vector<std::string> rows = lines_of(read_file(kept_outputs / GetParam() / "1.txt"));
  ASSERT_FALSE(states.empty());
  ASSERT_EQ(states.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(file_row(states[i]), rows[i]) << "state " << i;
}

std::vector<const char*> names() {
  std::vector<const char*> all;
  for (const Program* program : program_list) all.push_back(program->name);
  return all;
}

INSTANTIATE_TEST_SUITE_P(AllPrograms, KeptStates, ::testing::ValuesIn(names()),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
