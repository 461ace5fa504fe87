#include "twoslope_plan.hpp"

#include "modified_euler_step_with.hpp"
#include "oneslope/rotation_model.hpp"
#include "oneslope/rotation_schedule.hpp"

RunPlan twoslope_plan() {
  return {
      "Programma C++ MODIF. METOD EILERA ",
      rotation_start,
      rotation_h(),
      rotation_steps_per_block,
      rotation_block_count,
      rotation_rhs,
      modified_euler_step_for<rotation_rhs>,
  };
}

const Program twoslope_program = {"twoslope", twoslope_plan, &modified_euler_method, &rotation_model};
