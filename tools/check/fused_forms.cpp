#include "fused_forms.hpp"

#include <cstring>

#include "fused_multiply_add.hpp"
#include "method_forms.hpp"

namespace {

struct FusedWithinExpressions {
  static double multiply_add(double a, double b, double c) { return fused_multiply_add(a, b, c); }
  static double multiply_add_across(double a, double b, double c) { return a * b + c; }
};

struct FusedAcrossStatements {
  static double multiply_add(double a, double b, double c) { return fused_multiply_add(a, b, c); }
  static double multiply_add_across(double a, double b, double c) { return fused_multiply_add(a, b, c); }
};

bool is(const char* id, const char* name) { return std::strcmp(id, name) == 0; }

}  // namespace

bool fused_forms_known(const char* method_id, const char* model_id) {
  const bool method = is(method_id, "euler") || is(method_id, "modified-euler") || is(method_id, "runge-kutta");
  const bool model = is(model_id, "rotation") || is(model_id, "cubic-oscillator");
  return method && model;
}

Stepper fused_stepper(const char* method_id) {
  if (is(method_id, "euler")) return euler_form<double, FusedWithinExpressions>;
  if (is(method_id, "modified-euler")) return modified_euler_form<double, FusedWithinExpressions>;
  return nullptr;
}

RightHandSide fused_rhs(const char* model_id, Contraction contraction) {
  if (!is(model_id, "cubic-oscillator")) return nullptr;
  return contraction == Contraction::across_statements ? cubic_oscillator_form<double, FusedAcrossStatements>
                                                       : cubic_oscillator_form<double, FusedWithinExpressions>;
}
