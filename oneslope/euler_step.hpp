#pragma once

#include "harness/catalog.hpp"
#include "harness/state.hpp"

// Explicit Euler: one slope, taken at the start of the step.
//
// Both instantiate euler_step_with (euler_step_with.hpp) for a model
// known only at run time; the programs' plans instantiate it with their
// model, whose calls may then be inlined.
void euler_step(double& t, State& y, double h, RightHandSide rhs);
void euler_step_noted(double& t, State& y, double h, RightHandSide rhs, StageNotes& notes);

inline constexpr Method euler_method = {"euler", "explicit Euler", euler_step, euler_step_noted, 1, 1, "1"};
