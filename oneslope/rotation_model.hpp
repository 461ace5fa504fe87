#pragma once

#include "harness/catalog.hpp"
#include "harness/state.hpp"
#include "rotation_schedule.hpp"

// dy0/dt = -y1, dy1/dt = y0: from (y0, y1) = (r, 0) the circle of radius r,
// once round counter-clockwise from t = 0 to t = 2*pi.
void rotation_rhs(double t, const State& y, State& dydt);

inline constexpr Model rotation_model = {"rotation", "rotation", rotation_rhs, rotation_step};
