#include "fourslope_plan.hpp"
#include "harness/simulation.hpp"

int main(int, char* argv[]) {
  const RunPlan plan = fourslope_plan();
  return run_simulation(plan, argv[0]);
}
