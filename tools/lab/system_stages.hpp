#pragma once

#include "harness/catalog.hpp"
#include "tools/step_stages.hpp"
#include "tools/system/typed_run.hpp"

// The stages of step n of a typed system's run, as its own stepper takes
// them (tools/step_stages.hpp does the same for a plan): the run is walked
// to its state n by the method's typed stepper, then the same stepper
// template takes step n with a right-hand side that calls the system and
// notes where each slope is evaluated and what it is. So the stages are
// the run's arithmetic, and the step ends in the run's state n + 1, bit for
// bit. False, filling nothing, unless 0 <= n < run.steps and the method
// has a typed stepper.
bool typed_step_stages(const TypedRun& run, const Method& method, long n, StepStages& out);
