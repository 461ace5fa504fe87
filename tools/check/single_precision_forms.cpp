/*
 * Looks up the float forms of a method, a model and a model's step rule by exact id. The three
 * lookups are independent, so a caller has to test each result for nullptr before running.
 */
#include "single_precision_forms.hpp"

#include <cstring>

namespace {

bool is(const char* id, const char* name) { return std::strcmp(id, name) == 0; }

// (2 * pi) / steps, with pi the float nearest it.
float rotation_step(long steps) {
  const float pi = 3.141592653589793f;
  // Doubling pi is exact; the division rounds, and so does the conversion of steps once it passes
  // 2^24.
  return (2 * pi) / static_cast<float>(steps);
}

float cubic_oscillator_step(long steps) { return 0.5f / static_cast<float>(steps); }

}  // namespace

StepperOf<float> single_precision_stepper(const char* method_id) {
  if (is(method_id, "euler")) return euler_form<float, Unfused>;
  if (is(method_id, "modified-euler")) return modified_euler_form<float, Unfused>;
  if (is(method_id, "runge-kutta")) return runge_kutta_form<float>;
  return nullptr;
}

RhsOf<float> single_precision_rhs(const char* model_id) {
  if (is(model_id, "rotation")) return rotation_form<float>;
  if (is(model_id, "cubic-oscillator")) return cubic_oscillator_form<float, Unfused>;
  return nullptr;
}

// Returns the rule, not a step: the caller applies it to its own count.
SinglePrecisionStepRule single_precision_step_rule(const char* model_id) {
  if (is(model_id, "rotation")) return rotation_step;
  if (is(model_id, "cubic-oscillator")) return cubic_oscillator_step;
  return nullptr;
}
