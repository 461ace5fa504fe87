#pragma once

#include "harness/state.hpp"

// Slips that change a method's or a model's formula, each as learners
// write it from a textbook or by hand. Keyed by the method's or model's id:
// each is nullptr (or empty) where the slip does not belong.

// "semi-implicit-euler": explicit Euler with the second component's slope
// taken at the first's new value (symplectic Euler), y0 first (form 0) or
// y1 first (form 1).
struct FormulaForm {
  Stepper step;
  const char* formula;  // as the verdict names it
};
constexpr int semi_implicit_forms = 2;
FormulaForm semi_implicit_euler(const char* method_id, int form);

// "explicit-midpoint": the midpoint method where modified Euler (Heun's)
// was asked: y + h*f(t + h/2, y + (h/2)*f(t, y)).
FormulaForm explicit_midpoint(const char* method_id);

// "rk-textbook-sum": classical Runge-Kutta's last line as textbooks write
// it: y + h/6*(k1 + 2k2 + 2k3 + k4), y + (h*k1 + 2h*k2 + 2h*k3 + h*k4)/6, or
// with each k scaled by h first.
constexpr int textbook_sum_forms = 3;
FormulaForm textbook_sum(const char* method_id, int form);

// "times-hundred": the oscillator's division by the mass 0.01 written as a
// multiplication by 100, which is not the same rounding.
struct ModelForm {
  RightHandSide rhs;
  const char* formula;
};
ModelForm times_hundred(const char* model_id);

// "float-coefficients": the oscillator's coefficients typed as floats
// (0.15f, 0.2f, 0.01f), the arithmetic in double.
ModelForm float_coefficients(const char* model_id);
