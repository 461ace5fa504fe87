#pragma once

#include "harness/catalog.hpp"
#include "lab_model.hpp"
#include "model_truth.hpp"
#include "text_buffer.hpp"

// The study that scripts/compare prints (compare/convergence_study.py), for
// the chosen methods over the counts the lab offers: the error at the end
// of each run (the Euclidean norm of (y0, y1) minus the truth at the exact
// end time), the observed order of each halving of h, log2(e(2h)/e(h)),
// and the round-off scale sqrt(n) u |y| (u = 2^-53) that the error meets
// when halving h no longer helps.
constexpr double unit_roundoff = 0x1p-53;
// A row whose error is within this factor of the round-off scale no longer
// shows the method's order.
constexpr double roundoff_margin = 10;

struct ConvergenceRow {
  long steps;
  double h;
  long long evaluations;
  bool known;  // the truth is known at the end: error, order, round-off
  double error;
  bool has_order;
  double order;
  double roundoff;
  bool roundoff_bound;
};

struct ConvergenceSeries {
  const Method* method;
  int count;
  ConvergenceRow rows[max_lab_counts];
};

// The row of a run of `steps` steps of h ending at `end`.
ConvergenceRow convergence_row(const Method& method, long steps, double h, const State& end, const Truth& truth);

// Adds `row` to the series, with the order from the row before it where
// both counts differ by a factor 2 and both errors are known.
void append_convergence_row(ConvergenceSeries& series, ConvergenceRow row);

// The method's runs at every count the lab offers for the model, orders
// from one row to the next where both counts differ by a factor 2.
void convergence_series(const Method& method, const LabModel& lab, const Truth& truth, ConvergenceSeries& series);

// The first row that round-off rules, or nullptr.
const ConvergenceRow* roundoff_row(const ConvergenceSeries& series);

// The study as a table, a block per method, then what its columns mean.
void convergence_table(const ConvergenceSeries* series, int count, const LabModel& lab, TextBuffer& text);
