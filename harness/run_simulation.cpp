#include "fixed_step_walk.hpp"
#include "result_streams.hpp"
#include "simulation.hpp"

int run_simulation(const RunPlan& plan, const char* invoked_as) {
  ResultStreams streams(invoked_as);
  streams.write_banner(plan.banner);
  streams.write_header();
  walk_fixed_steps(plan, [&](long n, double t, const State& y) {
    // The initial state opens the console's table before the file's; every
    // later block's console row repeats the file row just written.
    if (n == 0) streams.write_console_row(t, y);
    streams.write_file_row(t, y);
    if (n > 0 && n % plan.steps_per_block == 0) streams.write_console_row(t, y);
  });
  return streams.close() ? 0 : 1;
}
