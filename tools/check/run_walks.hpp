#pragma once

#include "harness/run_plan.hpp"
#include "method_forms.hpp"
#include "table.hpp"

// The walks that make a table's rows from a run: the run driver's own (the
// exact run, and the variants that change only h, the stepper or the
// model) and those of the variants that change the walk itself. Each feeds
// the rows to a RowSink, which may stop it early.

// Where the rows lie: row i is the state after i * stride steps of the
// `steps`; with `rows_early`, row 0 is the initial state and row i >= 1 the
// state after (i - 1) * stride steps, as when each console row is written
// before its block instead of after it.
struct Layout {
  long steps;
  long stride;
  bool rows_early;
  long rows() const { return steps / stride + 1; }
};

class RowSink {
 public:
  // Row `index` of the table as the run makes it; false when no more rows
  // are wanted.
  virtual bool take(long index, double t, const State& y) = 0;
  // The next row wanted: a walk that starts again skips those before.
  long next = 0;

 protected:
  ~RowSink() = default;
};

// The plan's stepper and model on the run driver's walk
// (harness/fixed_step_walk.hpp), over the layout's steps of plan.h. A
// stopped walk ends with the stretch it is in: the walk is taken over a
// stretch of the first steps, and again over a stretch eight times as long
// while the sink wants more.
void walk_plan(const RunPlan& plan, const Layout& layout, RowSink& sink);

// "time-n-h": as walk_plan, but t after n steps is n * h, one rounded
// product, not the running sum; the stepper starts each step from it.
void walk_time_as_product(const RunPlan& plan, const Layout& layout, RowSink& sink);

// "rounded-states": as walk_plan, but the state is carried on as printed:
// after each step (and at the start) y0 and y1 are replaced by the doubles
// nearest their texts in the table's formats.
void walk_rounded_states(const RunPlan& plan, const ColumnFormat& y0, const ColumnFormat& y1, const Layout& layout,
                         RowSink& sink);

// "float": the run in single precision, each float shown as the double it is.
struct SinglePrecisionRun {
  StepperOf<float> stepper;
  RhsOf<float> rhs;
  float h;
  StateOf<float> start;
};
void walk_single_precision(const SinglePrecisionRun& run, const Layout& layout, RowSink& sink);
