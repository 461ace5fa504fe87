// state_trace PROGRAM: every state of PROGRAM's run, the initial one and the
// one after each step, as "t y0 y1" in hexadecimal floats, a line each. The
// tables round these to 9 digits or 6 decimals; here every bit shows, so a
// change in the order of the arithmetic is seen even where no printed digit
// moves.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fourslope/fourslope_plan.hpp"
#include "harness/fixed_step_walk.hpp"
#include "hex_float.hpp"
#include "oneslope/oneslope_plan.hpp"
#include "twoslope/twoslope_plan.hpp"

namespace {

struct Program {
  const char* name;
  RunPlan (*plan)();
};

const Program programs[] = {
    {"oneslope", oneslope_plan},
    {"twoslope", twoslope_plan},
    {"fourslope", fourslope_plan},
};

void put_state(double t, const State& y) {
  char line[3 * (max_hex_float_text + 1)];
  char* p = line;
  for (double value : {t, y[0], y[1]}) {
    p += format_hex_float(value, p);
    *p++ = ' ';
  }
  p[-1] = '\n';
  std::fwrite(line, 1, static_cast<std::size_t>(p - line), stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const Program* program = nullptr;
  for (const Program& candidate : programs) {
    if (argc == 2 && std::strcmp(argv[1], candidate.name) == 0) program = &candidate;
  }
  if (program == nullptr) {
    std::fputs("usage: state_trace oneslope|twoslope|fourslope\n", stderr);
    return 2;
  }
  walk_fixed_steps(program->plan(), [](long, double t, const State& y) { put_state(t, y); });
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "state_trace: cannot write standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
