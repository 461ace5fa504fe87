#pragma once

#include "harness/catalog.hpp"
#include "harness/state.hpp"

// Classical fourth-order Runge-Kutta. Each stage's weighted increment is
// added to a running sum as soon as it is known, in the order of the stages,
// so the four slopes are never kept.
//
// Both instantiate runge_kutta_step_with (runge_kutta_step_with.hpp) for a
// model known only at run time; the programs' plans instantiate it with
// their model, whose calls may then be inlined.
void runge_kutta_step(double& t, State& y, double h, RightHandSide rhs);
void runge_kutta_step_noted(double& t, State& y, double h, RightHandSide rhs, StageNotes& notes);

inline constexpr Method runge_kutta_method = {"runge-kutta", "classical Runge-Kutta", runge_kutta_step,
                                                runge_kutta_step_noted, 4, 4,
                                                "1/6, 1/3, 1/3, 1/6"};
