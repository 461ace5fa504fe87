/*
 * Instantiates the step template for a right-hand side passed at run time, without and with stage
 * notes.
 */
#include "runge_kutta_step_with.hpp"

#include "harness/exact_arithmetic.hpp"

void runge_kutta_step(double& t, State& y, double h, RightHandSide rhs) {
  runge_kutta_step_with(t, y, h, rhs);
}

void runge_kutta_step_noted(double& t, State& y, double h, RightHandSide rhs, StageNotes& notes) {
  runge_kutta_step_with(t, y, h, rhs, ToStageNotes{notes});
}
