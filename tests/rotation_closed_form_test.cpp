#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "oneslope/rotation_schedule.hpp"
#include "program_run.hpp"
#include "rows.hpp"

namespace {

// On the rotation both Euler methods multiply the state by a fixed matrix:
// each step scales the radius by a constant and turns the phase by a
// constant, so every row of a run has a closed form.
struct RotationMethod {
  const char* name;
  const char* path;
  double (*radius_factor)(double h);
  double (*phase_per_step)(double h);
};

const RotationMethod methods[] = {
    {"oneslope", ONESLOPE,
     [](double h) { return std::sqrt(1 + h * h); },
     [](double h) { return std::atan(h); }},
    {"twoslope", TWOSLOPE,
     [](double h) { return std::sqrt(1 + h * h * h * h / 4); },
     [](double h) { return std::atan2(h, 1 - h * h / 2); }},
};

void PrintTo(const RotationMethod& param, std::ostream* out) { *out << param.name; }

class RotationClosedForm : public ProgramDirectory,
                           public ::testing::WithParamInterface<RotationMethod> {};

TEST_P(RotationClosedForm, EveryFileRowLiesOnIt) {
  const RotationMethod& method = GetParam();
  const std::vector<std::string> rows = lines_of(run(method.path).file);
  ASSERT_EQ(rows.size(), 601u);
  const double h = rotation_h();
  for (int n = 0; n <= 600; ++n) {
    const Row row = parse_row(rows[n]);
    const double radius = 10000 * std::pow(method.radius_factor(h), n);
    const double phase = n * method.phase_per_step(h);
    // 6 decimals printed: half a unit in the last place, plus rounding drift
    ASSERT_NEAR(row.t, n * h, 6e-7) << "row " << n;
    ASSERT_NEAR(row.y0, radius * std::cos(phase), 1e-6) << "row " << n;
    ASSERT_NEAR(row.y1, radius * std::sin(phase), 1e-6) << "row " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(EulerMethods, RotationClosedForm, ::testing::ValuesIn(methods),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
