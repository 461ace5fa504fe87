#include "harness/simulation.hpp"
#include "twoslope_plan.hpp"

int main() {
  const RunPlan plan = twoslope_plan();
  return run_simulation(plan);
}
