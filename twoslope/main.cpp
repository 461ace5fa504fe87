#include "harness/simulation.hpp"
#include "modified_euler_step.hpp"
#include "oneslope/rotation_model.hpp"

int main(int, char* argv[]) {
  const RunPlan plan = {
      "Programma C++ MODIF. METOD EILERA ",
      rotation_start,
      rotation_step(),
      rotation_steps_per_block,
      rotation_block_count,
      rotation_rhs,
      modified_euler_step,
  };
  return run_simulation(plan, argv[0]);
}
