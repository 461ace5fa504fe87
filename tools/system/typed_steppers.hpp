#pragma once

#include "harness/state.hpp"
#include "system_program.hpp"

// One step of a method on a typed system: the method's own stepper
// template (oneslope/euler_step_with.hpp and the others), its right-hand
// side a callable that holds the compiled system. The plain Stepper takes a
// function pointer, which could reach the system only through state kept
// beside it; the templates take the system along with each call instead.
using TypedStepper = void (*)(double& t, State& y, double h, const SystemProgram& system);

// The stepper of the method with that id ("euler", "modified-euler",
// "runge-kutta"), or nullptr for a method without one here.
TypedStepper typed_stepper(const char* method_id);
