#include "rotation_model.hpp"

#include "harness/exact_arithmetic.hpp"

void rotation_rhs(double, const State& y, State& dydt) {
  dydt[0] = -y[1];
  dydt[1] = y[0];
}
