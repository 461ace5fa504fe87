#pragma once

#include "harness/catalog.hpp"
#include "harness/run_plan.hpp"

// Modified Euler on the rotation, over the rotation's one schedule.
RunPlan twoslope_plan();

extern const Program twoslope_program;
