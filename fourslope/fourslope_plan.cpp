#include "fourslope_plan.hpp"

#include "cubic_oscillator.hpp"
#include "runge_kutta_step.hpp"

RunPlan fourslope_plan() {
  return {
      "Programma C++ METOD RUNGE-KUTTA ",
      {10, 0},
      0.0025,
      10,
      20,
      cubic_oscillator_rhs,
      runge_kutta_step,
  };
}
