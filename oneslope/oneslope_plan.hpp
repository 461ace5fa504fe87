#pragma once

#include "harness/catalog.hpp"
#include "harness/run_plan.hpp"

// Explicit Euler on the rotation: one period from (10000, 0) in 600 steps.
RunPlan oneslope_plan();

extern const Program oneslope_program;
