// fixed_step_run METHOD MODEL STEP STEPS EVERY
//
// Runs the stepper of one program's plan on the model of another's, from
// that plan's start at t = 0, STEPS steps of STEP, in the run driver's way
// (the stepper called once per step on a running t and y), and prints the
// initial state and the state after every EVERY-th step as "n t y0 y1", the
// numbers as hexadecimal floats so that a reader gets every bit.
//   METHOD  euler (oneslope's) | modified_euler (twoslope's) |
//           runge_kutta (fourslope's)
//   MODEL   rotation (oneslope's, from (10000, 0)) |
//           cubic_oscillator (fourslope's, from (10, 0))
//   STEP    a positive finite double, e.g. 0x1.47ae147ae147bp-9 (strtod)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fourslope/fourslope_plan.hpp"
#include "harness/run_plan.hpp"
#include "oneslope/oneslope_plan.hpp"
#include "trace/hex_float.hpp"
#include "trace/state_walk.hpp"
#include "twoslope/twoslope_plan.hpp"

namespace {

// Taken from the programs' plans, so that these runs use whatever the
// programs use.
struct NamedPlan {
  const char* name;
  RunPlan (*plan)();
};

const NamedPlan methods[] = {
    {"euler", oneslope_plan},
    {"modified_euler", twoslope_plan},
    {"runge_kutta", fourslope_plan},
};

const NamedPlan models[] = {
    {"rotation", oneslope_plan},
    {"cubic_oscillator", fourslope_plan},
};

int usage(const char* why) {
  std::fprintf(stderr,
               "fixed_step_run: %s\n"
               "usage: fixed_step_run euler|modified_euler|runge_kutta "
               "rotation|cubic_oscillator STEP STEPS EVERY\n",
               why);
  return 2;
}

template <std::size_t Count>
const NamedPlan* find_named(const NamedPlan (&table)[Count], const char* name) {
  for (const NamedPlan& entry : table)
    if (std::strcmp(entry.name, name) == 0) return &entry;
  return nullptr;
}

bool parse_count(const char* text, long& count) {
  char* end = nullptr;
  errno = 0;
  count = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && count > 0;
}

bool parse_step(const char* text, double& h) {
  char* end = nullptr;
  errno = 0;
  h = std::strtod(text, &end);
  return end != text && *end == '\0' && errno == 0 && std::isfinite(h) && h > 0;
}

void print_state(long n, double t, const State& y) {
  char numbers[3][max_hex_float_text + 1];
  for (int i = 0; i < 3; ++i) {
    const double value = i == 0 ? t : y[static_cast<std::size_t>(i - 1)];
    numbers[i][format_hex_float(value, numbers[i])] = '\0';
  }
  std::printf("%ld %s %s %s\n", n, numbers[0], numbers[1], numbers[2]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return usage("five arguments expected");
  const NamedPlan* method = find_named(methods, argv[1]);
  if (!method) return usage("unknown method");
  const NamedPlan* model = find_named(models, argv[2]);
  if (!model) return usage("unknown model");
  double h;
  if (!parse_step(argv[3], h)) return usage("STEP must be a positive finite number");
  long steps;
  long every;
  if (!parse_count(argv[4], steps) || !parse_count(argv[5], every))
    return usage("STEPS and EVERY must be positive integers");

  const RunPlan model_plan = model->plan();
  walk_states(method->plan().stepper, model_plan.rhs, model_plan.y_init, h, steps,
              [every](long n, double t, const State& y) {
                if (n % every == 0) print_state(n, t, y);
              });
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("fixed_step_run: standard output");
    return 1;
  }
  return 0;
}
