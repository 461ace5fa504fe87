#include "harness/simulation.hpp"
#include "oneslope_plan.hpp"

int main() {
  const RunPlan plan = oneslope_plan();
  return run_simulation(plan);
}
