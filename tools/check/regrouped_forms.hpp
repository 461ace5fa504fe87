#pragma once

#include "harness/state.hpp"

// Methods with a sum written in another grouping: the same mathematics,
// other roundings.

// "rk-sum-grouped": classical Runge-Kutta as textbooks write it, the four
// slopes kept and summed at the end: y_start + ((k1 + 2 k2 + 2 k3 + k4) h) / 6,
// left to right. nullptr unless the method is Runge-Kutta's.
Stepper grouped_sum_stepper(const char* method_id);

// "corrector-reordered": modified Euler whose corrector adds the two slopes'
// halves in another order. nullptr unless the method is modified Euler's or
// no such form is numbered so.
struct CorrectorForm {
  Stepper step;
  const char* formula;  // the corrector, as the verdict names it
};
constexpr int corrector_forms = 2;
CorrectorForm reordered_corrector(const char* method_id, int form);
