/*
 * Gives the slopes template one ordinary function in double, whose address plans and tables can
 * hold.
 */
#include "cubic_oscillator.hpp"

#include "harness/exact_arithmetic.hpp"

void cubic_oscillator_rhs(double t, const State& y, State& dydt) { cubic_oscillator_slopes(t, y, dydt); }

double cubic_oscillator_step(long steps) { return 0.5 / static_cast<double>(steps); }
