/*
 * Selects instantiations of the method and model templates whose multiply-adds go through the
 * software fused_multiply_add. The two policies differ in add_product_across alone. The lookups
 * compare ids and return plain function pointers, null meaning that the unfused form stays in use.
 */
#include "fused_forms.hpp"

#include <cstring>

#include "fused_multiply_add.hpp"
#include "method_forms.hpp"

namespace {

// The policies of harness/multiply_add.hpp as each compiler contracts the
// programs' source: a * b + c * d fused as fma(a, b, c * d), c * d rounded.
struct FusedWithinExpressions {
  static double multiply_add(double a, double b, double c) { return fused_multiply_add(a, b, c); }
  static double add_products(double a, double b, double c, double d) { return fused_multiply_add(a, b, c * d); }
  // Product and sum stand in separate statements here, so contraction within one expression leaves
  // both roundings.
  static double add_product_across(double c, double a, double b) { return Unfused::add_product_across(c, a, b); }
};

struct FusedAcrossStatements {
  static double multiply_add(double a, double b, double c) { return fused_multiply_add(a, b, c); }
  static double add_products(double a, double b, double c, double d) { return fused_multiply_add(a, b, c * d); }
  // The addend comes first in this signature but last in fused_multiply_add.
  static double add_product_across(double c, double a, double b) { return fused_multiply_add(a, b, c); }
};

bool is(const char* id, const char* name) { return std::strcmp(id, name) == 0; }

}  // namespace

// True does not promise a fused form: runge-kutta on rotation is known, yet both lookups below
// give nullptr for it.
bool fused_forms_known(const char* method_id, const char* model_id) {
  const bool method = is(method_id, "euler") || is(method_id, "modified-euler") || is(method_id, "runge-kutta");
  const bool model = is(model_id, "rotation") || is(model_id, "cubic-oscillator");
  return method && model;
}

// One policy serves both contractions here; only the right-hand side varies with Contraction.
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
