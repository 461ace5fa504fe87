/*
 * Both steps run one template with the same arithmetic; the noted one adds an observer after each
 * slope evaluation.
 */
#include "modified_euler_step_with.hpp"

#include "harness/exact_arithmetic.hpp"

void modified_euler_step(double& t, State& y, double h, RightHandSide rhs) {
  modified_euler_step_with(t, y, h, rhs);
}

void modified_euler_step_noted(double& t, State& y, double h, RightHandSide rhs, StageNotes& notes) {
  modified_euler_step_with(t, y, h, rhs, ToStageNotes{notes});
}
