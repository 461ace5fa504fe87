#pragma once

#include "harness/state.hpp"

// The "fma" variant: the methods and models with their multiply-adds
// contracted into fused multiply-adds (one rounding instead of two), as a
// compiler does where the processor has them and contraction is allowed:
// GCC by default (-ffp-contract=fast) across statements, Clang by default
// (-ffp-contract=on) within one expression. Keyed by the method's and the
// model's ids.

// Whether this variant knows the method's and the model's forms.
bool fused_forms_known(const char* method_id, const char* model_id);

// The fused form, or nullptr where there is nothing to fuse (or the id is
// unknown): Runge-Kutta's step uses each product twice, so no compiler
// contracts it, and the rotation has no product at all.
Stepper fused_stepper(const char* method_id);

enum class Contraction {
  within_expressions,  // Clang's default
  across_statements,   // GCC's default
};
RightHandSide fused_rhs(const char* model_id, Contraction contraction);
