#include "rotation_schedule.hpp"

#include "harness/exact_arithmetic.hpp"

double rotation_step(long steps) {
  const double pi = 3.141592653589793;
  // Every count up to 2^53 converts exactly, so 600 divides as the integer.
  return (2 * pi) / static_cast<double>(steps);
}

double rotation_h() { return rotation_step(rotation_steps_per_block * rotation_block_count); }
