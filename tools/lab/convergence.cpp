/*
 * Measures how a method's error at the end of a run falls as the step count grows, and prints the
 * result. convergence_series walks one run per offered count, keeps its final state and has
 * convergence_row compare that with the truth; append_convergence_row then derives the order from
 * the row before. Rows therefore go in by rising count. The table and roundoff_row only read
 * series that are already filled.
 */
#include "convergence.hpp"

#include <cmath>
#include <cstring>

#include "fixed_log.hpp"
#include "harness/fixed_step_walk.hpp"
#include "harness/number_format.hpp"
#include "lab_run.hpp"
#include "number_texts.hpp"
#include "tools/experiment.hpp"

namespace {

void scientific(TextBuffer& text, double value, int significant, int width) {
  char field[max_lab_number_text];
  text.append_field(field, format_scientific(value, significant, field), width);
}

}  // namespace

ConvergenceRow convergence_row(const Method& method, long steps, double h, const State& end, const Truth& truth) {
  // Zeroed first, so that the early return for an unknown truth leaves both flags false and the
  // numbers 0.
  ConvergenceRow row{};
  row.steps = steps;
  row.h = h;
  // Widened before the multiplication, so that the product does not overflow where long has 32
  // bits.
  row.evaluations = static_cast<long long>(method.evaluations) * steps;
  DoubleDouble exact[N];
  row.known = truth_at(truth, exact_time(steps, h), exact);
  if (!row.known) return row;
  row.error = error_norm(end, exact);
  const double size = std::sqrt(exact[0].hi * exact[0].hi + exact[1].hi * exact[1].hi);
  // For 10000 steps and a state of size 1 this is 100 * 2^-53, about 1.1e-14, so errors under
  // 1.1e-13 get marked. A NaN or infinite error fails the comparison below and stays unmarked.
  row.roundoff = std::sqrt(static_cast<double>(steps)) * unit_roundoff * size;
  row.roundoff_bound = row.error < roundoff_margin * row.roundoff;
  return row;
}

void convergence_series(const Method& method, const LabModel& lab, const Truth& truth, ConvergenceSeries& series) {
  series.method = &method;
  series.count = 0;
  for (int i = 0; i < lab.count_count; ++i) {
    Experiment run;
    make_experiment(method.id, lab.model->id, lab.counts[i], run);
    State end{};
    // Each state overwrites the one before, so that end holds the last when the walk returns.
    walk_fixed_steps(run.plan, [&end](long, double, const State& y) { end = y; });
    append_convergence_row(series, convergence_row(method, lab.counts[i], run.plan.h, end, truth));
  }
}

void append_convergence_row(ConvergenceSeries& series, ConvergenceRow row) {
  if (series.count > 0) {
    const ConvergenceRow& before = series.rows[series.count - 1];
    // fixed_log2 needs a positive finite argument, hence the tests for zero, infinite and NaN
    // errors. Errors of 1.6e-3 at 100 steps and 1e-4 at 200 give log2(16), order 4; counts of 75
    // and 200 give no order.
    row.has_order = row.known && before.known && before.steps * 2 == row.steps && row.error > 0 && before.error > 0 &&
                    std::isfinite(row.error) && std::isfinite(before.error);
    if (row.has_order) row.order = fixed_log2(before.error / row.error);
  }
  // The series must have a free row: lab_model offers at most max_lab_counts counts, which is the
  // size of rows.
  series.rows[series.count++] = row;
}

const ConvergenceRow* roundoff_row(const ConvergenceSeries& series) {
  for (int i = 0; i < series.count; ++i)
    if (series.rows[i].known && series.rows[i].roundoff_bound) return &series.rows[i];
  return nullptr;
}

void convergence_table(const ConvergenceSeries* series, int count, const LabModel& lab, TextBuffer& text) {
  for (int m = 0; m < count; ++m) {
    const ConvergenceSeries& one = series[m];
    if (m > 0) text.append("\n");
    text.printf("%s, %d right-hand-side evaluation%s a step, order %d\n", one.method->label, one.method->evaluations,
                one.method->evaluations == 1 ? "" : "s", one.method->order);
    text.append("   steps            h  evaluations        error  order    round-off\n");
    for (int i = 0; i < one.count; ++i) {
      const ConvergenceRow& row = one.rows[i];
      text.printf("%8ld ", row.steps);
      scientific(text, row.h, 4, -12);
      text.printf(" %12lld ", row.evaluations);
      if (!row.known) {
        text.append("  (no truth at the end)\n");
        continue;
      }
      if (std::isfinite(row.error)) {
        scientific(text, row.error, 4, -12);
      } else {
        // The state overflowed: the method is unstable at this step.
        text.append_field("diverged", 8, -12);
      }
      char order[max_lab_number_text] = "";
      // Without an order the field is empty but still padded, so that the round-off column stays
      // in line.
      const std::size_t length = row.has_order ? format_decimals(row.order, 2, order) : 0;
      text.append(" ");
      text.append_field(order, length, -6);
      text.append(" ");
      scientific(text, row.roundoff, 2, -12);
      text.append(row.roundoff_bound ? " *\n" : "\n");
    }
    const ConvergenceRow* roundoff = roundoff_row(one);
    if (roundoff == nullptr) {
      text.printf("round-off: not reached by %ld steps\n", one.count > 0 ? one.rows[one.count - 1].steps : 0L);
    } else {
      text.printf("round-off takes over at %ld steps (h = ", roundoff->steps);
      scientific(text, roundoff->h, 3, 0);
      text.append(", error ");
      scientific(text, roundoff->error, 2, 0);
      text.append(")\n");
    }
  }
  char interval[max_number_text + 1];
  // The terminator goes in at the length format_general returns, hence the one extra character in
  // the array.
  interval[format_general(lab.interval, interval)] = '\0';
  text.printf(
      "\nerror: the Euclidean norm of (y0, y1) minus the truth at the end, t = steps * h = %s.\n"
      "order: log2(e(2h)/e(h)). round-off: sqrt(n) u |y|, u = 2^-53, what n roundings of a state\n"
      "of size |y| add up to when their signs are random. The error falls 2^order times per\n"
      "halving of h while this grows sqrt(2) times; once they meet (*: error within %d times it),\n"
      "halving h no longer helps and the order is noise.\n",
      interval, static_cast<int>(roundoff_margin));
}
