#pragma once

#include "harness/catalog.hpp"
#include "harness/state.hpp"

// 0.01 y'' + 0.15 y' + 2 y + 0.2 y^3 = 0 with y0 = y, y1 = y':
// dy0/dt = y1, dy1/dt = -(0.15 y1 + 2 y0 + 0.2 y0^3) / 0.01.
void cubic_oscillator_rhs(double t, const State& y, State& dydt);

// Half a time unit in `steps` steps: 0.5 / steps, which for fourslope's
// 200 is its step, the double nearest 0.0025. requires steps >= 1
double cubic_oscillator_step(long steps);

inline constexpr Model cubic_oscillator_model = {"cubic-oscillator", "damped cubic oscillator",
                                                 cubic_oscillator_rhs, cubic_oscillator_step};
