/*
 * Builds the run's plan afresh on each call and ties it to its method and model in one catalog
 * entry.
 */
#include "fourslope_plan.hpp"

#include "cubic_oscillator.hpp"
#include "harness/model_bound_step.hpp"
#include "runge_kutta_step_with.hpp"

namespace {

// From (10, 0), 20 blocks of 10 steps of 0.0025: t from 0 to 0.5.
constexpr State cubic_start = {10, 0};
constexpr double cubic_h = 0.0025;
constexpr int cubic_steps_per_block = 10;
constexpr int cubic_block_count = 20;

// The lambda has a type of its own, so the step template is instantiated for this model alone and
// the slopes call is fixed at compile time.
void runge_kutta_on_the_cubic_oscillator(double& t, State& y, double h) {
  runge_kutta_step_with(t, y, h,
                        [](double time, const State& state, State& dydt) { cubic_oscillator_rhs(time, state, dydt); });
}

}  // namespace

RunPlan fourslope_plan() {
  return {
      "Programma C++ METOD RUNGE-KUTTA ",
      cubic_start,
      cubic_h,
      cubic_steps_per_block,
      cubic_block_count,
      cubic_oscillator_rhs,
      model_bound_step<cubic_oscillator_rhs, runge_kutta_step, runge_kutta_on_the_cubic_oscillator>,
  };
}

// The header's extern declaration gives this const object external linkage.
const Program fourslope_program = {"fourslope", fourslope_plan, &runge_kutta_method, &cubic_oscillator_model};
