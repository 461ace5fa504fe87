/*
 * Pairs modified Euler with the rotation: the program entry points to a function that builds the
 * run plan on call.
 */
#include "twoslope_plan.hpp"

#include "harness/model_bound_step.hpp"
#include "modified_euler_step_with.hpp"
#include "oneslope/rotation_model.hpp"
#include "oneslope/rotation_schedule.hpp"

namespace {

void modified_euler_on_the_rotation(double& t, State& y, double h) {
  // The lambda's unique type names rotation_rhs at compile time, where a function pointer could
  // hinder inlining.
  modified_euler_step_with(t, y, h,
                           [](double time, const State& state, State& dydt) { rotation_rhs(time, state, dydt); });
}

}  // namespace

RunPlan twoslope_plan() {
  return {
      "Programma C++ MODIF. METOD EILERA ",
      rotation_start,
      rotation_h(),
      rotation_steps_per_block,
      rotation_block_count,
      rotation_rhs,
      model_bound_step<rotation_rhs, modified_euler_step, modified_euler_on_the_rotation>,
  };
}

// External linkage comes from the header's extern; a namespace-scope const is otherwise
// file-local.
const Program twoslope_program = {"twoslope", twoslope_plan, &modified_euler_method, &rotation_model};
