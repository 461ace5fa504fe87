#pragma once

#include "harness/catalog.hpp"
#include "harness/state.hpp"

// Modified Euler: an Euler predictor, then a corrector along the mean of the
// slopes at the start and at the predicted end.
//
// Both instantiate modified_euler_step_with (modified_euler_step_with.hpp)
// for a model known only at run time; the programs' plans instantiate it
// with their model, whose calls may then be inlined.
void modified_euler_step(double& t, State& y, double h, RightHandSide rhs);
void modified_euler_step_noted(double& t, State& y, double h, RightHandSide rhs, StageNotes& notes);

inline constexpr Method modified_euler_method = {"modified-euler", "modified Euler", modified_euler_step,
                                                   modified_euler_step_noted, 2, 2,
                                                   "1/2, 1/2"};
