/*
 * Checks a single Euler step on the rotation, then runs the ONESLOPE program and examines its
 * console output and its file. The console is compared with literal lines, the file with a closed
 * form, and the two with each other through parse_row. The run is 20 blocks of 30 steps, which
 * gives the 601 file rows and 21 console rows indexed here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "oneslope/euler_step.hpp"
#include "oneslope/rotation_model.hpp"
#include "program_run.hpp"

namespace {

struct Row {
  double t, y0, y1;
};

// strtod skips leading blanks, so one chain of calls reads both the file's right-aligned fields
// and the console's left-aligned ones. Each call starts where the last stopped; a missing number
// comes back as 0.
Row parse_row(const std::string& line) {
  const char* p = line.c_str();
  char* end;
  Row row;
  row.t = std::strtod(p, &end);
  row.y0 = std::strtod(end, &end);
  row.y1 = std::strtod(end, &end);
  return row;
}

TEST(EulerStep, FirstStepFromTheStartOfTheCircle) {
  double t = 0;
  State y = rotation_start;
  const double h = rotation_step();
  EXPECT_EQ(h, 0.010471975511965976);
  // With y[1] still 0, the first component has no slope and stays at 10000, while the second gains
  // 10000 * h.
  euler_step(t, y, h, rotation_rhs);
  EXPECT_EQ(t, 0.010471975511965976);
  EXPECT_EQ(y[0], 10000.0);
  EXPECT_EQ(y[1], 104.71975511965977);
}

class OneslopeRun : public ProgramDirectory {};

TEST_F(OneslopeRun, ConsoleTable) {
  // The new variable hides the fixture's run within its own initializer, so the call needs this->.
  const ProgramRun run = this->run(ONESLOPE);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 3u + 21u);
  EXPECT_EQ(lines[0], "Programma C++ PROSTOI METOD EILERA ");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "t                   y0                  y1                  ");
  EXPECT_EQ(lines[3], "0                   10000               0                   ");
  EXPECT_EQ(lines[4], "0.314159265         9526.25697          3095.14758          ");
  EXPECT_EQ(lines[23], "6.28318531          10334.4394          -2.37341785         ");
  EXPECT_EQ(run.out.back(), '\n');
}

// Euler on the rotation multiplies the radius by sqrt(1 + h^2) and turns the
// phase by atan(h) at every step: every row has a closed form.
TEST_F(OneslopeRun, EveryFileRowLiesOnTheClosedForm) {
  const ProgramRun run = this->run(ONESLOPE);
  const std::vector<std::string> rows = lines_of(run.file);
  ASSERT_EQ(rows.size(), 601u);
  EXPECT_EQ(rows[0], "            0.000000        10000.000000            0.000000");
  EXPECT_EQ(rows[1], "            0.010472        10000.000000          104.719755");
  EXPECT_EQ(rows[600], "            6.283185        10334.439353           -2.373418");
  const double h = rotation_step();
  for (int n = 0; n <= 600; ++n) {
    ASSERT_EQ(rows[n].size(), 60u) << "row " << n;
    const Row row = parse_row(rows[n]);
    // Dividing by 2.0 keeps the half power for odd n. At n = 600 the factor is about 1.03344,
    // hence the last row's 10334.439353 beyond the circle's 10000.
    const double radius = 10000 * std::pow(1 + h * h, n / 2.0);
    const double phase = n * std::atan(h);
    // 6 decimals printed: half a unit in the last place, plus rounding drift
    EXPECT_NEAR(row.t, n * h, 6e-7) << "row " << n;
    EXPECT_NEAR(row.y0, radius * std::cos(phase), 1e-6) << "row " << n;
    EXPECT_NEAR(row.y1, radius * std::sin(phase), 1e-6) << "row " << n;
  }
}

TEST_F(OneslopeRun, EachConsoleRowRepeatsTheLastFileRowOfItsBlock) {
  const ProgramRun run = this->run(ONESLOPE);
  const std::vector<std::string> console = lines_of(run.out);
  const std::vector<std::string> file = lines_of(run.file);
  ASSERT_EQ(console.size(), 24u);
  ASSERT_EQ(file.size(), 601u);
  for (int block = 0; block <= 20; ++block) {
    const Row shown = parse_row(console[3 + block]);
    const Row stored = parse_row(file[30 * block]);
    EXPECT_NEAR(shown.t, stored.t, 5e-7) << "block " << block;
    // Nine significant digits leave y0 four decimals: 10334.4394 against the file's 10334.439353
    // is 4.7e-5 apart, so y0 and y1 need a wider bound than t.
    EXPECT_NEAR(shown.y0, stored.y0, 1e-4) << "block " << block;
    EXPECT_NEAR(shown.y1, stored.y1, 1e-4) << "block " << block;
  }
}

TEST_F(OneslopeRun, SameBytesWhateverTheArgumentsAndHowOftenItRuns) {
  const ProgramRun first = this->run(ONESLOPE);
  const ProgramRun again = this->run(ONESLOPE, "\"$PROGRAM\" --help -x 1.txt");
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, first.out);
  EXPECT_EQ(again.file, first.file);
}

}  // namespace
