/*
 * Looks up the method and model by name, then reshapes the model's own plan into a single block of
 * the requested steps.
 */
#include "experiment.hpp"

#include "program_list.hpp"

static_assert(max_experiment_steps == 1000000, "the message below names the bound");

const char* make_experiment(const char* method, const char* model, long steps, Experiment& experiment) {
  const Program* with_method = program_list.first_with_method(method);
  if (with_method == nullptr) return "unknown method";
  ModelEntry with_model;
  if (!program_list.find_model(model, with_model)) return "unknown model";
  if (steps < 1 || steps > max_experiment_steps) return "the step count must be from 1 to 1000000";
  // Nothing is written to experiment before this point, so a refused request leaves it untouched.
  experiment.method = with_method->method;
  experiment.model = with_model.model;
  experiment.steps = steps;
  experiment.plan = with_model.plan();
  experiment.plan.banner = "";
  experiment.plan.h = experiment.model->step_for(steps);
  // The bound checked above keeps this cast within a 32-bit int.
  experiment.plan.steps_per_block = static_cast<int>(steps);
  experiment.plan.block_count = 1;
  experiment.plan.rhs = experiment.model->rhs;
  experiment.plan.stepper = experiment.method->step;
  return nullptr;
}
