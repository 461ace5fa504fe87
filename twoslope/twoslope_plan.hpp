#pragma once

#include "harness/catalog.hpp"
#include "harness/run_plan.hpp"

// Modified Euler on the rotation, with the schedule of oneslope.
RunPlan twoslope_plan();

extern const Program twoslope_program;
