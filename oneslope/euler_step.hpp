#pragma once

#include "harness/catalog.hpp"
#include "harness/state.hpp"

// Explicit Euler: one slope, taken at the start of the step.
void euler_step(double& t, State& y, double h, RightHandSide rhs);

inline constexpr Method euler_method = {"euler", "explicit Euler", euler_step, 1, 1, "1"};
