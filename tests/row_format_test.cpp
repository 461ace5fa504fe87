/*
 * Checks the text of table rows in memory, without streams or a program run. Small wrappers call
 * the row writers on local buffers, look for stray writes past the end and return the row as a
 * string. The tests compare those strings with fields padded by two helpers, with the column
 * labels, and with examples parsed out of the header's own text.
 */
#include "harness/row_format.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t width = 20;

// The text must not exceed 20 characters: the subtraction is unsigned and would wrap to a huge
// count. The file's helper below clamps instead, since file fields may be longer.
std::string left(const char* text) { return text + std::string(width - std::strlen(text), ' '); }
std::string right(const char* text) {
  const std::size_t length = std::strlen(text);
  return std::string(length < width ? width - length : 0, ' ') + text;
}

std::string console_row(double t, const State& y) {
  char row[row_width + 1];
  row[row_width] = '#';
  put_console_row(row, t, y);
  EXPECT_EQ(row[row_width], '#') << "written beyond the row";
  return std::string(row, row_width);
}

// Through both ways of writing a file row: the one for any values, and the
// one in place for rows that fit, which must agree where both apply.
std::string file_row(double t, const State& y) {
  char row[max_file_row + 1];
  // The row's length is known only after the call, so the whole buffer is filled; the spare last
  // byte keeps row[length] readable even at max_file_row.
  std::memset(row, '#', sizeof row);
  const std::size_t length = put_file_row(row, t, y);
  EXPECT_LE(length, max_file_row);
  EXPECT_EQ(row[length], '#') << "written beyond the row";
  const std::string text(row, length);
  if (file_row_fits(t, y)) {
    char fitting[row_width];
    put_fitting_file_row(fitting, t, y);
    EXPECT_EQ(std::string(fitting, row_width), text);
  }
  return text;
}

struct RowCase {
  double t;
  State y;
  const char* console[row_fields];
  // A null second entry marks a text too long to list, which the test checks piecewise.
  const char* file[row_fields];
};

// Each text in its 20 columns: left-adjusted on the console, right-adjusted
// in the file, where a longer text takes the room it needs.
TEST(RowFormat, PutsEachTextInItsColumns) {
  // Among the edges: 0.0078125 is an exact tie at six decimals and goes up to 0.007813; -0.0 loses
  // its sign while -1e-9 keeps it in "-0.000000"; "-100000000000.000000" fills its 20 columns
  // exactly.
  const RowCase cases[] = {
      {0.5, {1, -0.25}, {"0.5", "1", "-0.25"}, {"0.500000", "1.000000", "-0.250000"}},
      {6.283185307179586,
       {-104.71975511965977, 1e-9},
       {"6.28318531", "-104.719755", "1e-009"},
       {"6.283185", "-104.719755", "0.000000"}},
      {0, {-0.0, -1e-9}, {"0", "0", "-1e-009"}, {"0.000000", "0.000000", "-0.000000"}},
      {99999999999.99999,
       {-99999999999.99999, 0.0078125},
       {"1e+011", "-1e+011", "0.0078125"},
       {"99999999999.999985", "-99999999999.999985", "0.007813"}},
      {1e11,
       {-1e11, 1e23},
       {"1e+011", "-1e+011", "1e+023"},
       {"100000000000.000000", "-100000000000.000000", "99999999999999992000000.000000"}},
      {-1.25e-300, {1.5e300, 2}, {"-1.25e-300", "1.5e+300", "2"}, {"-0.000000", nullptr, "2.000000"}},
  };
  for (const RowCase& c : cases) {
    std::string console, file;
    for (std::size_t k = 0; k < row_fields; ++k) {
      console += left(c.console[k]);
      if (c.file[k] != nullptr) file += right(c.file[k]);
    }
    EXPECT_EQ(console_row(c.t, c.y), console) << c.t;
    if (c.file[1] != nullptr) {
      EXPECT_EQ(file_row(c.t, c.y), file) << c.t;
    } else {
      // 1.5e300 in fixed notation: 301 integer digits, the fields around it
      // in their columns.
      const std::string row = file_row(c.t, c.y);
      // 20 + 308 + 20 = 348 characters; a wrong size stops the test before the indexing below
      // relies on it.
      ASSERT_EQ(row.size(), width + 301 + 7 + width) << row;
      EXPECT_EQ(row.substr(0, width), right(c.file[0]));
      EXPECT_EQ(row[width], '1');
      EXPECT_EQ(row.substr(width + 301, 7), ".000000");
      EXPECT_EQ(row.substr(row.size() - width), right(c.file[2]));
    }
  }
}

TEST(RowFormat, PutsTheLabelsOverTheirColumns) {
  char row[row_width];
  put_header_row(row);
  EXPECT_EQ(std::string(row, row_width), left("t") + left("y0") + left("y1"));
}

// The header's examples, read from it, hold.
TEST(RowFormat, TheHeadersExamplesHold) {
  std::ifstream file(ROW_FORMAT_HEADER);
  ASSERT_TRUE(file) << ROW_FORMAT_HEADER;
  std::stringstream header;
  header << file.rdbuf();
  const std::string text = header.str();
  const std::regex example(R"re(t = ([-0-9.e]+), y = \{([-0-9.e]+), ([-0-9.e]+)\}, (console|file): +"([^"]*)")re");
  int examples = 0;
  for (std::sregex_iterator m(text.begin(), text.end(), example), end; m != end; ++m, ++examples) {
    const std::smatch& e = *m;
    const double t = std::stod(e[1]);
    const State y = {std::stod(e[2]), std::stod(e[3])};
    EXPECT_EQ(e[4] == "console" ? console_row(t, y) : file_row(t, y), e[5].str()) << e[0];
  }
  // Without this count, a header whose examples no longer match the pattern would pass with
  // nothing compared.
  EXPECT_EQ(examples, 2);
}

}  // namespace
