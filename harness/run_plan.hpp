#pragma once

#include "state.hpp"

struct RunPlan {
  const char* banner;
  State y_init;
  double h;
  int steps_per_block;
  int block_count;
  RightHandSide rhs;
  Stepper stepper;
};
