#pragma once
// On the rotation both Euler methods multiply the state by a fixed matrix:
// each step scales the radius by a constant and turns the phase by a
// constant, so every row of a run has a closed form.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "harness/run_plan.hpp"
#include "rows.hpp"
#include "text_files.hpp"

// Every row of the "1.txt" of a run of `plan` (from (r, 0) on the
// rotation) lies on the closed form of a method that scales the radius by
// radius_factor and turns the phase by phase_per_step at each step.
inline void expect_rotation_closed_form(const std::string& file, const RunPlan& plan, double radius_factor,
                                        double phase_per_step) {
  const std::vector<std::string> rows = lines_of(file);
  const int steps = plan.steps_per_block * plan.block_count;
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(steps) + 1);
  ASSERT_EQ(plan.y_init[1], 0);
  const double h = plan.h;
  for (int n = 0; n <= steps; ++n) {
    const Row row = parse_row(rows[static_cast<std::size_t>(n)]);
    const double radius = plan.y_init[0] * std::pow(radius_factor, n);
    const double phase = n * phase_per_step;
    // 6 decimals printed: half a unit in the last place, plus rounding drift
    ASSERT_NEAR(row.t, n * h, 6e-7) << "row " << n;
    ASSERT_NEAR(row.y0, radius * std::cos(phase), 1e-6) << "row " << n;
    ASSERT_NEAR(row.y1, radius * std::sin(phase), 1e-6) << "row " << n;
  }
}
