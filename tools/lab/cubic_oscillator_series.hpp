#pragma once

#include "shipped_reference.hpp"

// The Taylor coefficients of the damped cubic oscillator's solution through
// y, from its equation with the decimal coefficients as written, the one
// mpmath solves for the reference: y0' = y1,
// y1' = -(0.15 y1 + 2 y0 + 0.2 y0^3) / 0.01 = -(15 y1 + 200 y0 + 20 y0^3)
// exactly, in double-double. (The model the programs run rounds 0.15, 0.2
// and 0.01 to doubles; the reference is the solution of the equation itself.)
void cubic_oscillator_series(const DoubleDouble (&y)[N], DoubleDouble (&coefficients)[N][taylor_terms]);
