#include "result_streams.hpp"
#include "simulation.hpp"

int run_simulation(const RunPlan& plan, const char* invoked_as) {
  double t = 0;
  State y = plan.y_init;
  ResultStreams streams(invoked_as);
  streams.write_banner(plan.banner);
  streams.write_header();
  streams.write_console_row(t, y);
  streams.write_file_row(t, y);
  for (int block = 0; block < plan.block_count; ++block) {
    for (int step = 0; step < plan.steps_per_block; ++step) {
      plan.stepper(t, y, plan.h, plan.rhs);
      streams.write_file_row(t, y);
    }
    streams.write_console_row(t, y);
  }
  return streams.close() ? 0 : 1;
}
