// system_steps MODE COUNT [--time]
//
// What a typed system costs beside the same model built in, for
// bench/typed-systems (no Google Benchmark: callgrind counts it). MODE is
// one of
//   built-in-rotation   COUNT steps of oneslope's own stepper (explicit
//                       Euler, the rotation model bound in), as its plan
//                       gives it
//   typed-rotation      COUNT steps of explicit Euler on the rotation typed
//                       as text, "y0' = -y1; y1' = y0"
//   built-in-cubic      COUNT steps of fourslope's own stepper (classical
//                       Runge-Kutta, the cubic oscillator bound in)
//   typed-cubic         the same on the oscillator typed as text
//   typed-pendulum      COUNT classical Runge-Kutta steps of the pendulum,
//                       "y0' = y1; y1' = -sin(y0)", from (1, 0)
//   parse-pendulum, parse-cubic, parse-van-der-pol
//                       COUNT compilations of that system's text
// Each run of steps starts from the program's start with its step (the
// pendulum from (1, 0) with h = 0.01), as the runs do; the typed system is
// compiled once before the steps. The final state is printed, so that no
// build drops a step, and the same state from a built-in mode and its
// typed one shows that they took the same steps.
//
// For instructions per step, run it under callgrind with COUNT and with 0:
// the difference over COUNT is a step's (or a compilation's). With --time
// it makes COUNT untimed first, then prints the processor time in
// nanoseconds per step (or compilation) of COUNT more on standard error:
// the process's own time, which other work on a busy machine disturbs less
// than the wall clock's.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "fourslope/fourslope_plan.hpp"
#include "oneslope/oneslope_plan.hpp"
#include "tools/system/system_text.hpp"
#include "tools/system/typed_steppers.hpp"

namespace {

const char rotation_text[] = "y0' = -y1; y1' = y0";
const char cubic_text[] = "y0' = y1; y1' = -(0.15*y1 + 2*y0 + 0.2*y0*y0*y0)/0.01";
const char pendulum_text[] = "y0' = y1; y1' = -sin(y0)";
const char van_der_pol_text[] = "mu = 1; y0' = y1; y1' = mu*(1 - y0^2)*y1 - y0";

// Large: kept out of the stack.
SystemProgram program;
SystemError error;

bool compile(const char* text) {
  if (compile_system(text, std::strlen(text), program, error)) return true;
  std::fprintf(stderr, "system_steps: %s: %s\n", text, error.message);
  return false;
}

struct Run {
  double t = 0;
  State y{};
};

// COUNT steps of the plan's own stepper.
void built_in_steps(const RunPlan& plan, long count, Run& run) {
  for (long n = 0; n < count; ++n) plan.stepper(run.t, run.y, plan.h, plan.rhs);
}

// COUNT steps of a method on the compiled system.
void typed_steps(TypedStepper step, double h, long count, Run& run) {
  for (long n = 0; n < count; ++n) step(run.t, run.y, h, program);
}

// COUNT compilations; the last program stays.
void compilations(const char* text, long count) {
  for (long n = 0; n < count; ++n) {
    compile_system(text, std::strlen(text), program, error);
    asm volatile("" : : "r"(&program) : "memory");
  }
}

struct Mode {
  const char* name;
  const char* text;     // the system compiled first, or null
  const char* method;   // the typed stepper, or null
  RunPlan (*plan)();    // the built-in plan whose start, step and stepper it takes
  bool parse;           // COUNT compilations instead of steps
};

const Mode modes[] = {
    {"built-in-rotation", nullptr, nullptr, oneslope_plan, false},
    {"typed-rotation", rotation_text, "euler", oneslope_plan, false},
    {"built-in-cubic", nullptr, nullptr, fourslope_plan, false},
    {"typed-cubic", cubic_text, "runge-kutta", fourslope_plan, false},
    {"typed-pendulum", pendulum_text, "runge-kutta", nullptr, false},
    {"parse-pendulum", pendulum_text, nullptr, nullptr, true},
    {"parse-cubic", cubic_text, nullptr, nullptr, true},
    {"parse-van-der-pol", van_der_pol_text, nullptr, nullptr, true},
};

// The mode's work, COUNT times over, from the start each time.
void work(const Mode& mode, long count, Run& run) {
  if (mode.parse) return compilations(mode.text, count);
  double h = 0.01;
  run = Run{};
  run.y = State{1, 0};
  if (mode.plan != nullptr) {
    const RunPlan plan = mode.plan();
    run.y = plan.y_init;
    h = plan.h;
    if (mode.method == nullptr) return built_in_steps(plan, count, run);
  }
  typed_steps(typed_stepper(mode.method), h, count, run);
}

}  // namespace

int main(int argc, char** argv) {
  const bool timed = argc == 4 && std::strcmp(argv[3], "--time") == 0;
  if (argc != 3 && !timed) {
    std::fprintf(stderr, "usage: system_steps MODE COUNT [--time]\n");
    return 2;
  }
  const Mode* mode = nullptr;
  for (const Mode& candidate : modes)
    if (std::strcmp(candidate.name, argv[1]) == 0) mode = &candidate;
  char* end = nullptr;
  const long count = std::strtol(argv[2], &end, 10);
  if (mode == nullptr || *end != '\0' || count < 0) {
    std::fprintf(stderr, "system_steps: no mode %s or no count %s\n", argv[1], argv[2]);
    return 2;
  }
  if (mode->text != nullptr && !compile(mode->text)) return 1;
  Run run;
  if (timed) {
    work(*mode, count, run);
    const std::clock_t start = std::clock();
    work(*mode, count, run);
    const double spent = static_cast<double>(std::clock() - start) * 1e9 / CLOCKS_PER_SEC;
    std::fprintf(stderr, "%.3f\n", count > 0 ? spent / static_cast<double>(count) : 0.0);
  } else {
    work(*mode, count, run);
  }
  std::printf("%a %a %a\n", run.t, run.y[0], run.y[1]);
  return 0;
}
