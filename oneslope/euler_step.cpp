/*
 * Compiles the step template into plain functions, so that Stepper and NotedStepper pointers can
 * hold them.
 */
#include "euler_step_with.hpp"

#include "harness/exact_arithmetic.hpp"

void euler_step(double& t, State& y, double h, RightHandSide rhs) { euler_step_with(t, y, h, rhs); }

void euler_step_noted(double& t, State& y, double h, RightHandSide rhs, StageNotes& notes) {
  euler_step_with(t, y, h, rhs, ToStageNotes{notes});
}
