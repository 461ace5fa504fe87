#pragma once

#include "harness/catalog.hpp"
#include "harness/state.hpp"

// Modified Euler: an Euler predictor, then a corrector along the mean of the
// slopes at the start and at the predicted end.
void modified_euler_step(double& t, State& y, double h, RightHandSide rhs);

inline constexpr Method modified_euler_method = {"modified-euler", "modified Euler", modified_euler_step, 2, 2,
                                                   "1/2, 1/2"};
