#pragma once

#include "method_forms.hpp"

// The "float" variant: the whole program in single precision. t, h, the
// state, every slope and every intermediate are floats, each operation
// rounded to float; the model's constants are the floats nearest their
// decimals (0.15f), and h is computed in float as the program computes its
// double one. Keyed by the method's and the model's ids; nullptr for one
// this variant knows no form of.

StepperOf<float> single_precision_stepper(const char* method_id);
RhsOf<float> single_precision_rhs(const char* model_id);

// The model's step for `steps` steps over its interval, in float.
using SinglePrecisionStepRule = float (*)(long steps);
SinglePrecisionStepRule single_precision_step_rule(const char* model_id);
