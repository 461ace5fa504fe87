#pragma once

#include "state.hpp"

// What one program runs: every run starts at t = 0 from y_init and takes
// block_count * steps_per_block steps of h.
struct RunPlan {
  const char* banner;   // the console's first line, written as it is
  State y_init;         // the state at t = 0
  double h;             // the step
  int steps_per_block;  // steps between two console rows
  int block_count;      // console rows after the initial one
  RightHandSide rhs;    // the model
  Stepper stepper;      // the method, called once per step
};
