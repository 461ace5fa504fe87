#pragma once

#include <cstdio>

#include "harness/fixed_step_walk.hpp"
#include "state_text.hpp"

// Every state of a plan's run as the row "1.txt" holds for it, written to
// `out` in order; after_row(n) is told of each row n = 0 ... steps once it
// is handed to the stream. The runs tool and the lab write trajectories
// through here, so their bytes are one path's.
template <class AfterRow>
void write_file_rows(const RunPlan& plan, std::FILE* out, AfterRow after_row) {
  walk_fixed_steps(plan, [out, &after_row](long n, double t, const State& y) {
    char line[max_file_row_text];
    std::fwrite(line, 1, format_file_row(t, y, line), out);
    after_row(n);
  });
}
