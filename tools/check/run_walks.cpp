/*
 * Drives a run step by step and hands the states that fall on table rows to a sink. All the walks
 * go through feed_state, which maps a step count to row numbers, and feed, which keeps sink.next
 * in step. walk_plan may start over on a longer stretch, so it depends on sink.next to pass over
 * rows already taken; the other walks go forward once and return as soon as the sink refuses a
 * row.
 */
#include "run_walks.hpp"

#include "column_format.hpp"
#include "harness/fixed_step_walk.hpp"

namespace {

// Feeds row `index` unless the sink has had it; false to stop.
bool feed(RowSink& sink, long index, double t, const State& y) {
  if (index < sink.next) return true;
  const bool more = sink.take(index, t, y);
  // Counts a refused row too, so next is one past the last row offered.
  ++sink.next;
  return more;
}

// The rows, if any, that the state after n steps makes.
bool feed_state(RowSink& sink, const Layout& layout, long n, double t, const State& y) {
  if (n % layout.stride != 0) return true;
  const long k = n / layout.stride;
  // With 20 steps and a stride of 10, early rows come out as state 0 for rows 0 and 1, state 10
  // for row 2, and nothing for state 20.
  if (!layout.rows_early) return feed(sink, k, t, y);
  if (n == 0 && !feed(sink, 0, t, y)) return false;
  return n == layout.steps || feed(sink, k + 1, t, y);
}

constexpr long first_stretch_rows = 1;

}  // namespace

void walk_plan(const RunPlan& plan, const Layout& layout, RowSink& sink) {
  long stretch = first_stretch_rows * layout.stride;
  for (;;) {
    if (stretch > layout.steps) stretch = layout.steps;
    RunPlan part = plan;
    part.steps_per_block = static_cast<int>(stretch);
    part.block_count = 1;
    bool stopped = false;
    walk_fixed_steps(part, [&](long n, double t, const State& y) {
      // The callback cannot end the walk, so stopped keeps later states from the sink.
      stopped = stopped || !feed_state(sink, layout, n, t, y);
    });
    if (stopped || stretch == layout.steps) return;
    stretch *= 8;
  }
}

void walk_time_as_product(const RunPlan& plan, const Layout& layout, RowSink& sink) {
  double t = 0;
  State y = plan.y_init;
  if (!feed_state(sink, layout, 0, t, y)) return;
  for (long n = 1; n <= layout.steps; ++n) {
    plan.stepper(t, y, plan.h, plan.rhs);
    // With h = 0.1, ten additions give 0.9999999999999999, this product 1.
    t = static_cast<double>(n) * plan.h;
    if (!feed_state(sink, layout, n, t, y)) return;
  }
}

void walk_rounded_states(const RunPlan& plan, const ColumnFormat& y0, const ColumnFormat& y1, const Layout& layout,
                         RowSink& sink) {
  double t = 0;
  State y = plan.y_init;
  const auto round_state = [&]() {
    y[0] = rounded_as_printed(y[0], y0);
    y[1] = rounded_as_printed(y[1], y1);
  };
  // Rounded before row 0 is fed, so the first step already starts from the printed state.
  round_state();
  if (!feed_state(sink, layout, 0, t, y)) return;
  for (long n = 1; n <= layout.steps; ++n) {
    plan.stepper(t, y, plan.h, plan.rhs);
    round_state();
    if (!feed_state(sink, layout, n, t, y)) return;
  }
}

void walk_single_precision(const SinglePrecisionRun& run, const Layout& layout, RowSink& sink) {
  float t = 0;
  StateOf<float> y = run.start;
  const auto shown = [&]() { return State{static_cast<double>(y[0]), static_cast<double>(y[1])}; };
  if (!feed_state(sink, layout, 0, t, shown())) return;
  for (long n = 1; n <= layout.steps; ++n) {
    run.stepper(t, y, run.h, run.rhs);
    if (!feed_state(sink, layout, n, static_cast<double>(t), shown())) return;
  }
}
