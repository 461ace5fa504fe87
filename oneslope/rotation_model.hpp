#pragma once

#include "harness/state.hpp"

// dy0/dt = -y1, dy1/dt = y0: from (10000, 0) the circle of radius 10000,
// once round counter-clockwise from t = 0 to t = 2*pi.
void rotation_rhs(double t, const State& y, State& dydt);

constexpr State rotation_start = {10000, 0};
constexpr int rotation_steps_per_block = 30;
constexpr int rotation_block_count = 20;

// One period in 600 steps: (2 * pi) / 600 = 0.010471975511965976.
double rotation_step();
