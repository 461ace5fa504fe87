#pragma once

#include "harness/catalog.hpp"
#include "harness/state.hpp"

// Classical fourth-order Runge-Kutta. Each stage's weighted increment is
// added to a running sum as soon as it is known, in the order of the stages,
// so the four slopes are never kept.
void runge_kutta_step(double& t, State& y, double h, RightHandSide rhs);

inline constexpr Method runge_kutta_method = {"runge-kutta", "classical Runge-Kutta", runge_kutta_step, 4, 4,
                                                "1/6, 1/3, 1/3, 1/6"};
