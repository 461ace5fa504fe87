/*
 * Finds a method's stepper by id and lets it advance a compiled system. The pointer typed_stepper
 * returns takes the system on every call, and the function behind it wraps that system in
 * SystemSlopes, through which the step template evaluates its slopes. No state is kept between
 * steps.
 */
#include "typed_steppers.hpp"

#include <cstring>

#include "fourslope/runge_kutta_step_with.hpp"
#include "harness/exact_arithmetic.hpp"
#include "oneslope/euler_step_with.hpp"
#include "twoslope/modified_euler_step_with.hpp"

namespace {

// The system as the steppers' right-hand side.
struct SystemSlopes {
  // A reference, not a copy: the wrapper lives for one step, and the caller's program must outlive
  // it.
  const SystemProgram& system;
  void operator()(double t, const State& y, State& dydt) const { system.slopes(t, y, dydt); }
};

void typed_euler(double& t, State& y, double h, const SystemProgram& system) {
  euler_step_with(t, y, h, SystemSlopes{system});
}

void typed_modified_euler(double& t, State& y, double h, const SystemProgram& system) {
  modified_euler_step_with(t, y, h, SystemSlopes{system});
}

void typed_runge_kutta(double& t, State& y, double h, const SystemProgram& system) {
  runge_kutta_step_with(t, y, h, SystemSlopes{system});
}

struct TypedMethod {
  const Method* method;
  TypedStepper step;
};

constexpr TypedMethod typed_methods[] = {
    {&euler_method, typed_euler},
    {&modified_euler_method, typed_modified_euler},
    {&runge_kutta_method, typed_runge_kutta},
};

}  // namespace

TypedStepper typed_stepper(const char* method_id) {
  // Ids match by their characters, so method_id may be any null-terminated string, not just the
  // catalog's own pointer.
  for (const TypedMethod& entry : typed_methods)
    if (std::strcmp(entry.method->id, method_id) == 0) return entry.step;
  return nullptr;
}
