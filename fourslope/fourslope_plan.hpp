#pragma once

#include "harness/catalog.hpp"
#include "harness/run_plan.hpp"

// Classical Runge-Kutta on the damped cubic oscillator: from (10, 0), 200
// steps of 0.0025.
RunPlan fourslope_plan();

extern const Program fourslope_program;
