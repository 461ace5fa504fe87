#include "euler_step_with.hpp"

void euler_step(double& t, State& y, double h, RightHandSide rhs) { euler_step_with(t, y, h, rhs); }
