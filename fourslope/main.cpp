#include "cubic_oscillator.hpp"
#include "harness/simulation.hpp"
#include "runge_kutta_step.hpp"

int main(int, char* argv[]) {
  const RunPlan plan = {
      "Programma C++ METOD RUNGE-KUTTA ",
      {10, 0},
      0.0025,
      10,
      20,
      cubic_oscillator_rhs,
      runge_kutta_step,
  };
  return run_simulation(plan, argv[0]);
}
