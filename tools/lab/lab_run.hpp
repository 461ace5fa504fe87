#pragma once

#include "double_double.hpp"
#include "harness/state.hpp"
#include "tools/experiment.hpp"

// One run of an experiment walked once, keeping only the states a view
// shows: a few hundred spread evenly for the plots (no more than a plot
// has pixels across), those nearest the program's console times for the
// table, and the last.
constexpr int max_samples = 2048;
constexpr int max_rows = 64;

struct LabState {
  long n;
  double t;
  State y;
};

struct StatePicks {
  long steps;
  int sample_count;
  long samples[max_samples];  // from 0 to steps, increasing
  int row_count;
  long rows[max_rows];  // from 0 to steps, increasing
};

// `samples` states (at least 2, at most max_samples) evenly spread over
// 0 ... steps, every one where there are fewer; and the states nearest the
// times i/blocks of the interval, i = 0 ... blocks (blocks < max_rows), as
// the program's console shows every steps_per_block-th state of its own
// count: exact where blocks divides the count, the nearest (half up)
// otherwise, each once.
void pick_states(long steps, int samples, int blocks, StatePicks& picks);
// The same, but with the samples after state 0 evenly spread over
// from ... to (0 <= from <= to <= steps): the states a plot zoomed in on
// that part of the run draws, one per pixel of it.
void pick_states_between(long steps, long from, long to, int samples, int blocks, StatePicks& picks);

struct LabRun {
  LabState samples[max_samples];
  LabState rows[max_rows];
  LabState end;
  // Each component's lowest and highest over every state of the run, not
  // only those kept: what a reader of the download finds.
  State lowest;
  State highest;
  // The first state that is not finite (an overflow, or a NaN it led
  // to); its n is 0 when every state is finite.
  LabState overflow;
};

void run_lab(const Experiment& experiment, const StatePicks& picks, LabRun& run);

// The state's time as the exact product n h, which the running sum t only
// approximates: the time the exact solution is taken at.
DoubleDouble exact_time(long n, double h);
