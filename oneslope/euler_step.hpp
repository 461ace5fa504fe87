#pragma once

#include "harness/state.hpp"

// Explicit Euler: one slope, taken at the start of the step.
void euler_step(double& t, State& y, double h, RightHandSide rhs);
