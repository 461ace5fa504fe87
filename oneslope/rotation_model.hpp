#pragma once

#include "harness/catalog.hpp"
#include "harness/state.hpp"
#include "rotation_schedule.hpp"

// dy0/dt = -y1, dy1/dt = y0: from (y0, y1) = (r, 0) the circle of radius r,
// once round counter-clockwise from t = 0 to t = 2*pi.
// The one source of the model, in any number type: rotation_rhs is it in
// double, and the table checker's float variant instantiates it in float.
// It has no product, so no multiply-add to fuse.
template <class Real>
void rotation_slopes(Real, const StateOf<Real>& y, StateOf<Real>& dydt) {
  dydt[0] = -y[1];
  dydt[1] = y[0];
}

void rotation_rhs(double t, const State& y, State& dydt);

inline constexpr Model rotation_model = {"rotation", "rotation", rotation_rhs, rotation_step};
