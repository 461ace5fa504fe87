/*
 * Replays a typed run to one step and records the slopes that step evaluates, by giving the
 * method's step template a right-hand side that notes each call's time, state and slope.
 */
#include "system_stages.hpp"

#include <cstring>

#include "fourslope/runge_kutta_step_with.hpp"
#include "oneslope/euler_step_with.hpp"
#include "twoslope/modified_euler_step_with.hpp"

namespace {

// The system as a stepper's right-hand side, each slope noted.
struct NotedSlopes {
  const SystemProgram& system;
  StepStages& out;
  void operator()(double t, const State& y, State& dydt) const {
    system.slopes(t, y, dydt);
    if (out.count < max_stages) out.stages[out.count] = {t, y, dydt};
    // Counted past max_stages as well, so the count is the number of calls even where the array
    // kept fewer.
    ++out.count;
  }
};

}  // namespace

bool typed_step_stages(const TypedRun& run, const Method& method, long n, StepStages& out) {
  const bool euler = std::strcmp(method.id, "euler") == 0;
  const bool modified_euler = std::strcmp(method.id, "modified-euler") == 0;
  const bool runge_kutta = std::strcmp(method.id, "runge-kutta") == 0;
  if (n < 0 || n >= run.steps || run.step == nullptr || !(euler || modified_euler || runge_kutta)) return false;
  double t = run.t0;
  State y = run.start;
  // The step updates t and y in place, so no h is added here; n = 0 takes no step and keeps the
  // start.
  for (long i = 0; i < n; ++i) run.step(t, y, run.h, *run.system);
  out.n = n;
  out.t = t;
  out.y = y;
  out.count = 0;
  const NotedSlopes noted{*run.system, out};
  if (euler) {
    euler_step_with(t, y, run.h, noted);
  } else if (modified_euler) {
    modified_euler_step_with(t, y, run.h, noted);
  } else {
    runge_kutta_step_with(t, y, run.h, noted);
  }
  out.next_t = t;
  out.next = y;
  return true;
}
