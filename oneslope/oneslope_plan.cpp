/*
 * Binds the rotation, its schedule and Euler's step into one plan and its catalog entry.
 */
#include "oneslope_plan.hpp"

#include "euler_step_with.hpp"
#include "harness/model_bound_step.hpp"
#include "rotation_model.hpp"
#include "rotation_schedule.hpp"

namespace {

void euler_on_the_rotation(double& t, State& y, double h) {
  // The lambda's own type names rotation_rhs at compile time, so its call can be inlined; a
  // function pointer would hide the target.
  euler_step_with(t, y, h, [](double time, const State& state, State& dydt) { rotation_rhs(time, state, dydt); });
}

}  // namespace

RunPlan oneslope_plan() {
  return {
      "Programma C++ PROSTOI METOD EILERA ",
      rotation_start,
      rotation_h(),
      rotation_steps_per_block,
      rotation_block_count,
      rotation_rhs,
      model_bound_step<rotation_rhs, euler_step, euler_on_the_rotation>,
  };
}

const Program oneslope_program = {"oneslope", oneslope_plan, &euler_method, &rotation_model};
