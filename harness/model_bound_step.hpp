#pragma once

#include "state.hpp"

// A plan's stepper: its method's step template instantiated where the plan
// is compiled, with the plan's model, so that the model's calls may be
// inlined (`with_model`, the step on that model alone). Handed another
// right-hand side (a tool may pair the plan's stepper with another model),
// it takes the method's step for any model (`any_model`) instead of
// running its own model in silence.
template <RightHandSide model, Stepper any_model, void (*with_model)(double& t, State& y, double h)>
void model_bound_step(double& t, State& y, double h, RightHandSide rhs) {
  if (rhs != model) return any_model(t, y, h, rhs);
  with_model(t, y, h);
}
