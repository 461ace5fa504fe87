// fixed_step_run METHOD MODEL STEP STEPS EVERY
//
// Runs one of the programs' methods on one of their models from the model's
// start at t = 0, STEPS steps of STEP, in the drivers' own way (the stepper
// called once per step on a running t and y), and prints the initial state
// and the state after every EVERY-th step as "n t y0 y1", the numbers as
// hexadecimal floats so that a reader gets every bit.
//   METHOD  euler | modified_euler | runge_kutta
//   MODEL   rotation (from (10000, 0)) | cubic_oscillator (from (10, 0))
//   STEP    a positive finite double, e.g. 0x1.47ae147ae147bp-9 (strtod)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fourslope/cubic_oscillator.hpp"
#include "fourslope/runge_kutta_step.hpp"
#include "harness/state.hpp"
#include "oneslope/euler_step.hpp"
#include "oneslope/rotation_model.hpp"
#include "twoslope/modified_euler_step.hpp"

namespace {

struct NamedStepper {
  const char* name;
  Stepper stepper;
};

struct NamedModel {
  const char* name;
  RightHandSide rhs;
  State start;
};

const NamedStepper steppers[] = {
    {"euler", euler_step},
    {"modified_euler", modified_euler_step},
    {"runge_kutta", runge_kutta_step},
};

// fourslope's start, which its entry point keeps to itself; the comparison
// tool checks these runs against the programs' results files.
const NamedModel models[] = {
    {"rotation", rotation_rhs, rotation_start},
    {"cubic_oscillator", cubic_oscillator_rhs, {10, 0}},
};

int usage(const char* why) {
  std::fprintf(stderr,
               "fixed_step_run: %s\n"
               "usage: fixed_step_run euler|modified_euler|runge_kutta "
               "rotation|cubic_oscillator STEP STEPS EVERY\n",
               why);
  return 2;
}

template <typename Named, std::size_t Count>
const Named* find_named(const Named (&table)[Count], const char* name) {
  for (const Named& entry : table)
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
  std::printf("%ld %a %a %a\n", n, t, y[0], y[1]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return usage("five arguments expected");
  const NamedStepper* method = find_named(steppers, argv[1]);
  if (!method) return usage("unknown method");
  const NamedModel* model = find_named(models, argv[2]);
  if (!model) return usage("unknown model");
  double h;
  if (!parse_step(argv[3], h)) return usage("STEP must be a positive finite number");
  long steps;
  long every;
  if (!parse_count(argv[4], steps) || !parse_count(argv[5], every))
    return usage("STEPS and EVERY must be positive integers");

  double t = 0;
  State y = model->start;
  print_state(0, t, y);
  for (long n = 1; n <= steps; ++n) {
    method->stepper(t, y, h, model->rhs);
    if (n % every == 0) print_state(n, t, y);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("fixed_step_run: standard output");
    return 1;
  }
  return 0;
}
