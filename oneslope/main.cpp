#include "euler_step.hpp"
#include "harness/simulation.hpp"
#include "rotation_model.hpp"

int main(int, char* argv[]) {
  const RunPlan plan = {
      "Programma C++ PROSTOI METOD EILERA ",
      rotation_start,
      rotation_step(),
      rotation_steps_per_block,
      rotation_block_count,
      rotation_rhs,
      euler_step,
  };
  return run_simulation(plan, argv[0]);
}
