#pragma once

#include "harness/state.hpp"

// The schedule of every rotation program: one period of the rotation from
// (10000, 0), 20 blocks of 30 steps.
constexpr State rotation_start = {10000, 0};
constexpr int rotation_steps_per_block = 30;
constexpr int rotation_block_count = 20;

// One period in `steps` steps: (2 * pi) / steps, computed at run time from
// the double nearest pi. requires steps >= 1
double rotation_step(long steps);

// The programs' step, one period in 600 steps: = 0.010471975511965976.
double rotation_h();
