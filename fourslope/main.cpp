#include "fourslope_plan.hpp"
#include "harness/simulation.hpp"

int main() {
  const RunPlan plan = fourslope_plan();
  return run_simulation(plan);
}
