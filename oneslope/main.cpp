#include "harness/simulation.hpp"
#include "oneslope_plan.hpp"

int main(int, char* argv[]) {
  const RunPlan plan = oneslope_plan();
  return run_simulation(plan, argv[0]);
}
