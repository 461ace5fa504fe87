/*
 * Prepares the process before anything else, then returns the simulation's result as exit status.
 */
#include "fourslope_plan.hpp"
#include "harness/platform.hpp"
#include "harness/simulation.hpp"

int main(int, char* argv[]) {
  platform::prepare_process();
  const RunPlan plan = fourslope_plan();
  return run_simulation(plan, argv[0]);
}
