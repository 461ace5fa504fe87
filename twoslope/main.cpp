/*
 * Prepares the process, then runs twoslope_plan's plan and exits with run_simulation's result.
 */
#include "harness/platform.hpp"
#include "harness/simulation.hpp"
#include "twoslope_plan.hpp"

int main(int, char* argv[]) {
  platform::prepare_process();
  const RunPlan plan = twoslope_plan();
  return run_simulation(plan, argv[0]);
}
