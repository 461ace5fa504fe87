/*
 * Prepares the process before any stream opens, then runs the plan.
 */
#include "harness/platform.hpp"
#include "harness/simulation.hpp"
#include "oneslope_plan.hpp"

int main(int, char* argv[]) {
  platform::prepare_process();
  const RunPlan plan = oneslope_plan();
  return run_simulation(plan, argv[0]);
}
