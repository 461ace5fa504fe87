#include "oneslope_plan.hpp"

#include "euler_step_with.hpp"
#include "rotation_model.hpp"
#include "rotation_schedule.hpp"

RunPlan oneslope_plan() {
  return {
      "Programma C++ PROSTOI METOD EILERA ",
      rotation_start,
      rotation_h(),
      rotation_steps_per_block,
      rotation_block_count,
      rotation_rhs,
      euler_step_for<rotation_rhs>,
  };
}

const Program oneslope_program = {"oneslope", oneslope_plan, &euler_method, &rotation_model};
