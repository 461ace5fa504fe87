// fixed_step_run plan PROGRAM
// fixed_step_run METHOD MODEL Y0 Y1 STEP STEPS EVERY
//
// The first form prints a program's plan, for the tools that need its
// numbers, a line each and every double as a hexadecimal float:
//   method euler
//   model rotation
//   h 0x1.57254c2c98977p-7
//   steps 600
//   steps_per_block 30
//   start 0x1.3880000000000p+13 0x0.0000000000000p+0
//   banner Programma C++ PROSTOI METOD EILERA 
// (the banner is the rest of its line, its trailing blank included).
//
// The second runs the stepper of one program's plan on the model of
// another's, from (Y0, Y1) at t = 0, STEPS steps of STEP, on the run
// driver's own walk, and prints the initial state and the state after every
// EVERY-th step as "n t y0 y1", the numbers as hexadecimal floats so that a
// reader gets every bit.
//   PROGRAM oneslope | twoslope | fourslope
//   METHOD  euler (oneslope's) | modified_euler (twoslope's) |
//           runge_kutta (fourslope's)
//   MODEL   rotation (oneslope's) | cubic_oscillator (fourslope's)
//   Y0, Y1  finite doubles, STEP a positive one (strtod: 0x1.4p+3 or 10)
//   STEPS   a multiple of EVERY
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fourslope/fourslope_plan.hpp"
#include "harness/fixed_step_walk.hpp"
#include "oneslope/oneslope_plan.hpp"
#include "trace/hex_float.hpp"
#include "twoslope/twoslope_plan.hpp"

namespace {

// The names this tool gives each program's method and model.
struct Program {
  const char* name;
  const char* method;
  const char* model;
  RunPlan (*plan)();
};

const Program programs[] = {
    {"oneslope", "euler", "rotation", oneslope_plan},
    {"twoslope", "modified_euler", "rotation", twoslope_plan},
    {"fourslope", "runge_kutta", "cubic_oscillator", fourslope_plan},
};

int usage(const char* why) {
  std::fprintf(stderr,
               "fixed_step_run: %s\n"
               "usage: fixed_step_run plan oneslope|twoslope|fourslope\n"
               "       fixed_step_run euler|modified_euler|runge_kutta "
               "rotation|cubic_oscillator Y0 Y1 STEP STEPS EVERY\n",
               why);
  return 2;
}

// The first program whose field `which` is `name`.
const Program* find(const char* Program::*which, const char* name) {
  for (const Program& program : programs)
    if (std::strcmp(program.*which, name) == 0) return &program;
  return nullptr;
}

bool parse_count(const char* text, long& count) {
  char* end = nullptr;
  errno = 0;
  count = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && count > 0;
}

bool parse_double(const char* text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

// Every double of the tables' input, printed to the last bit.
const char* hex(double value, char (&text)[max_hex_float_text + 1]) {
  text[format_hex_float(value, text)] = '\0';
  return text;
}

void print_plan(const Program& program) {
  const RunPlan plan = program.plan();
  char a[max_hex_float_text + 1];
  char b[max_hex_float_text + 1];
  std::printf("method %s\n", program.method);
  std::printf("model %s\n", program.model);
  std::printf("h %s\n", hex(plan.h, a));
  std::printf("steps %ld\n", static_cast<long>(plan.steps_per_block) * plan.block_count);
  std::printf("steps_per_block %d\n", plan.steps_per_block);
  std::printf("start %s %s\n", hex(plan.y_init[0], a), hex(plan.y_init[1], b));
  std::printf("banner %s\n", plan.banner);
}

void print_state(long n, double t, const State& y) {
  char numbers[3][max_hex_float_text + 1];
  std::printf("%ld %s %s %s\n", n, hex(t, numbers[0]), hex(y[0], numbers[1]), hex(y[1], numbers[2]));
}

int run(char** argv) {
  const Program* method = find(&Program::method, argv[1]);
  if (!method) return usage("unknown method");
  const Program* model = find(&Program::model, argv[2]);
  if (!model) return usage("unknown model");
  RunPlan plan = model->plan();
  plan.stepper = method->plan().stepper;
  if (!parse_double(argv[3], plan.y_init[0]) || !parse_double(argv[4], plan.y_init[1]))
    return usage("Y0 and Y1 must be finite numbers");
  if (!parse_double(argv[5], plan.h) || !(plan.h > 0)) return usage("STEP must be a positive finite number");
  long steps;
  long every;
  if (!parse_count(argv[6], steps) || !parse_count(argv[7], every))
    return usage("STEPS and EVERY must be positive integers");
  if (steps % every != 0 || steps / every > INT_MAX || every > INT_MAX)
    return usage("STEPS must be a multiple of EVERY, and their ratio an int");
  // A block of EVERY steps ends at each state printed.
  plan.steps_per_block = static_cast<int>(every);
  plan.block_count = static_cast<int>(steps / every);
  walk_fixed_steps(plan, [every](long n, double t, const State& y) {
    if (n % every == 0) print_state(n, t, y);
  });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int status;
  if (argc == 3 && std::strcmp(argv[1], "plan") == 0) {
    const Program* program = find(&Program::name, argv[2]);
    if (!program) return usage("unknown program");
    print_plan(*program);
    status = 0;
  } else if (argc == 8) {
    status = run(argv);
  } else {
    return usage("two or seven arguments expected");
  }
  if (status == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    std::perror("fixed_step_run: standard output");
    return 1;
  }
  return status;
}
