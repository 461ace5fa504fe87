/*
 * Gives the rotation's slopes, in double, as the plain function the model holds.
 */
#include "rotation_model.hpp"

#include "harness/exact_arithmetic.hpp"

void rotation_rhs(double t, const State& y, State& dydt) { rotation_slopes(t, y, dydt); }
