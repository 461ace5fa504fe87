/*
 * Chooses which step numbers of a run to keep, then walks the run once and copies out the states
 * at those numbers. Either picking function must fill the picks first, for the experiment's own
 * step count.
 */
#include "lab_run.hpp"

#include <cmath>

#include "harness/fixed_step_walk.hpp"

void pick_states(long steps, int samples, int blocks, StatePicks& picks) {
  picks.steps = steps;
  const long long count = steps + 1 < samples ? steps + 1 : samples;
  picks.sample_count = static_cast<int>(count);
  // Needs steps >= 1, since count - 1 would otherwise be zero; the last i gives steps exactly.
  for (long long i = 0; i < count; ++i) picks.samples[i] = static_cast<long>(i * steps / (count - 1));
  picks.row_count = 0;
  for (long long i = 0; i <= blocks; ++i) {
    // Rounds half up in integers: 25 steps, 20 blocks, i = 2 is 2.5, computed as 120 / 40 = 3.
    const long n = static_cast<long>((2 * i * steps + blocks) / (2LL * blocks));
    if (picks.row_count == 0 || picks.rows[picks.row_count - 1] != n) picks.rows[picks.row_count++] = n;
  }
}

void pick_states_between(long steps, long from, long to, int samples, int blocks, StatePicks& picks) {
  pick_states(steps, samples, blocks, picks);
  int n = 0;
  // Only when from > 0: a second 0 would never match in run_lab, whose cursor would stop there.
  if (from > 0) picks.samples[n++] = 0;
  const long long span = to - from;
  long long count = span + 1 < samples - n ? span + 1 : samples - n;
  if (count < 1) count = 1;
  for (long long i = 0; i < count; ++i)
    picks.samples[n++] = static_cast<long>(from + (count == 1 ? 0 : i * span / (count - 1)));
  picks.sample_count = n;
}

void run_lab(const Experiment& experiment, const StatePicks& picks, LabRun& run) {
  int sample = 0;
  int row = 0;
  run.lowest = experiment.plan.y_init;
  run.highest = experiment.plan.y_init;
  run.overflow = LabState{0, 0, State{}};
  walk_fixed_steps(experiment.plan, [&](long n, double t, const State& y) {
    const LabState state = {n, t, y};
    if (sample < picks.sample_count && picks.samples[sample] == n) run.samples[sample++] = state;
    if (row < picks.row_count && picks.rows[row] == n) run.rows[row++] = state;
    run.end = state;
    for (std::size_t k = 0; k < N; ++k) {
      // A NaN fails both comparisons and leaves the range unchanged.
      if (y[k] < run.lowest[k]) run.lowest[k] = y[k];
      if (y[k] > run.highest[k]) run.highest[k] = y[k];
    }
    if (run.overflow.n == 0 && !(std::isfinite(y[0]) && std::isfinite(y[1]))) run.overflow = state;
  });
}

DoubleDouble exact_time(long n, double h) { return exact_product(static_cast<double>(n), h); }
