#include "lab_view.hpp"

#include <cmath>
#include <cstring>

#include "convergence.hpp"
#include "harness/number_format.hpp"
#include "lab_model.hpp"
#include "lab_run.hpp"
#include "model_truth.hpp"
#include "number_texts.hpp"
#include "run_table.hpp"
#include "tools/experiment.hpp"
#include "tools/hex_float.hpp"

namespace {

// The runs of one view and what is made of them; large, so kept here once.
LabRun runs[max_lab_methods];
Experiment experiments[max_lab_methods];
ConvergenceSeries series[max_lab_methods];
ConvergenceRow ends[max_lab_methods];
StatePicks picks;
TextBuffer text;
// The truth at each sampled state's time n h; and the truth's own curve at
// evenly spaced times.
bool sample_known[max_samples];
DoubleDouble sample_truth[max_samples][N];
int curve_count;
double curve_time[max_samples];
State curve[max_samples];

const char* general(double value, char (&out)[max_number_text + 1]) {
  out[format_general(value, out)] = '\0';
  return out;
}

const char* all_digits(double value, char (&out)[max_lab_number_text + 1]) {
  out[format_all_digits(value, out)] = '\0';
  return out;
}

const char* hex(double value, char (&out)[max_hex_float_text + 1]) {
  out[format_hex_float(value, out)] = '\0';
  return out;
}

// h as a decimal and in hexadecimal, and where it comes from.
void step_text(const LabModel& lab, long steps, double h) {
  char decimal[max_lab_number_text + 1];
  char bits[max_hex_float_text + 1];
  char own[max_lab_number_text + 1];
  text.printf("h = %s (%s in hexadecimal): ", all_digits(h, decimal), hex(h, bits));
  int power = 0;
  if (count_power(lab, steps, power) && h == std::ldexp(lab.plan.h, -power)) {
    if (power == 0) {
      text.printf("%s's own step, for its own %ld steps", lab.program->name, steps);
    } else {
      text.printf("%s's step, %s, %s 2^%d = %ld, exact in binary", lab.program->name, all_digits(lab.plan.h, own),
                  power > 0 ? "divided by" : "multiplied by", power > 0 ? power : -power, 1L << (power > 0 ? power : -power));
    }
  } else {
    text.printf("the model's interval divided by %ld, computed as %s computes its own step from its %ld", steps,
                lab.program->name, lab.own_steps);
  }
}

void about_text(const LabModel& lab, long steps) {
  char y0[max_number_text + 1];
  char y1[max_number_text + 1];
  char end[max_number_text + 1];
  text.printf("The %s from (%s, %s) at t = 0, %ld step%s; the last state's t, the running sum of the steps, is %s.",
              lab.model->label, general(lab.plan.y_init[0], y0), general(lab.plan.y_init[1], y1), steps,
              steps == 1 ? "" : "s", general(runs[0].end.t, end));
}

void run_heading(const Method& method, const ConvergenceRow& end, bool errors) {
  text.printf("%s: %ld step%s, %lld right-hand-side evaluation%s", method.label, end.steps, end.steps == 1 ? "" : "s",
              end.evaluations, end.evaluations == 1 ? "" : "s");
  if (errors && end.known && !std::isfinite(end.error)) {
    text.append("; it diverged: its state overflowed at this step");
  } else if (errors && end.known) {
    char error[max_lab_number_text + 1];
    error[format_scientific(end.error, 4, error)] = '\0';
    text.printf("; error at the end %s", error);
  }
}

void prepare_curves(const Truth& truth, long steps, double h, int count) {
  for (int i = 0; i < picks.sample_count; ++i)
    sample_known[i] = truth_at(truth, exact_time(picks.samples[i], h), sample_truth[i]);
  curve_count = 0;
  const DoubleDouble end = exact_time(steps, h);
  for (int i = 0; i < count; ++i) {
    const DoubleDouble t = (end * static_cast<double>(i)) / static_cast<double>(count - 1);
    DoubleDouble y[N];
    if (!truth_at(truth, t, y)) continue;
    curve_time[curve_count] = t.hi + t.lo;
    curve[curve_count] = {y[0].hi + y[0].lo, y[1].hi + y[1].lo};
    ++curve_count;
  }
}

struct Range {
  double lo = INFINITY;
  double hi = -INFINITY;
  void take(double v) {
    if (!std::isfinite(v)) return;
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  void take_positive(double v) {
    if (v > 0) take(v);
  }
  bool empty() const { return !(lo <= hi); }
};

// Where runs coincide on a plot (a fine step, or methods that agree to a
// pixel), each shows as a border around the next: the first method's line
// is the widest, each next one 2 pixels narrower, the last 1.5 wide.
const char* line_width(const LabQuery& query, int m) {
  static const char* const widths[] = {"1.5", "3.5", "5.5", "7.5", "9.5"};
  const int from_last = query.method_count - 1 - m;
  return widths[from_last < 4 ? from_last : 4];
}

// The colour keys of the methods, then the given extra key or none.
const char* const* colour_keys(const LabQuery& query, const char* extra) {
  static const char* keys[max_lab_methods + 2];
  int n = 0;
  for (int m = 0; m < query.method_count; ++m) keys[n++] = query.methods[m]->id;
  if (extra != nullptr) keys[n++] = extra;
  keys[n] = nullptr;
  return keys;
}

void phase_plot(JsonOut& json, const LabQuery& query, PlotSize size) {
  Range x;
  Range y;
  for (int m = 0; m < query.method_count; ++m) {
    for (int i = 0; i < picks.sample_count; ++i) {
      x.take(runs[m].samples[i].y[0]);
      y.take(runs[m].samples[i].y[1]);
    }
  }
  for (int i = 0; i < curve_count; ++i) {
    x.take(curve[i][0]);
    y.take(curve[i][1]);
  }
  PlotWriter plot(json, "phase", "phase plane: y1 against y0, one scale", size,
                  colour_keys(query, curve_count > 0 ? "exact" : nullptr));
  Axis x_axis;
  Axis y_axis;
  equal_axes(x.lo, x.hi, y.lo, y.hi, size.width - plot_margin_left - plot_margin_right,
             size.height - plot_margin_top - plot_margin_bottom, x_axis, y_axis);
  plot.set_axes(x_axis, y_axis, "y0", "y1");
  for (int m = 0; m < query.method_count; ++m) {
    plot.begin_line(query.methods[m]->id, line_width(query, m), "solid");
    for (int i = 0; i < picks.sample_count; ++i) plot.point(runs[m].samples[i].y[0], runs[m].samples[i].y[1]);
    plot.end_line();
  }
  // Dashed and on top: the runs show between the dashes where they follow it.
  plot.begin_line("exact", "1.5", "dashed");
  for (int i = 0; i < curve_count; ++i) plot.point(curve[i][0], curve[i][1]);
  plot.end_line();
  plot.finish();
}

void component_plot(JsonOut& json, const LabQuery& query, PlotSize size, int k) {
  Range t;
  Range y;
  for (int m = 0; m < query.method_count; ++m) {
    for (int i = 0; i < picks.sample_count; ++i) {
      t.take(runs[m].samples[i].t);
      y.take(runs[m].samples[i].y[k]);
    }
  }
  for (int i = 0; i < curve_count; ++i) y.take(curve[i][k]);
  t.take(0);
  const char* id = k == 0 ? "y0" : "y1";
  PlotWriter plot(json, id, k == 0 ? "y0 against t" : "y1 against t", size,
                  colour_keys(query, curve_count > 0 ? "exact" : nullptr));
  plot.set_axes(linear_axis(t.lo, t.hi, 0), linear_axis(y.lo, y.hi, 0.05), "t", id);
  for (int m = 0; m < query.method_count; ++m) {
    plot.begin_line(query.methods[m]->id, line_width(query, m), "solid");
    for (int i = 0; i < picks.sample_count; ++i) plot.point(runs[m].samples[i].t, runs[m].samples[i].y[k]);
    plot.end_line();
  }
  plot.begin_line("exact", "1.5", "dashed");
  for (int i = 0; i < curve_count; ++i) plot.point(curve_time[i], curve[i][k]);
  plot.end_line();
  plot.finish();
}

void error_plot(JsonOut& json, const LabQuery& query, PlotSize size) {
  Range t;
  Range e;
  for (int m = 0; m < query.method_count; ++m) {
    for (int i = 0; i < picks.sample_count; ++i) {
      t.take(runs[m].samples[i].t);
      if (sample_known[i]) e.take_positive(error_norm(runs[m].samples[i].y, sample_truth[i]));
    }
  }
  t.take(0);
  if (e.empty()) e.take(1);
  PlotWriter plot(json, "error", "error against t: |(y0, y1) - truth|, log scale", size, colour_keys(query, nullptr));
  plot.set_axes(linear_axis(t.lo, t.hi, 0), log_axis(e.lo, e.hi), "t", "error");
  for (int m = 0; m < query.method_count; ++m) {
    plot.begin_line(query.methods[m]->id, "1.5", "solid");
    for (int i = 0; i < picks.sample_count; ++i) {
      const LabState& s = runs[m].samples[i];
      plot.point(s.t, sample_known[i] ? error_norm(s.y, sample_truth[i]) : NAN);
    }
    plot.end_line();
  }
  plot.finish();
}

// The last row that round-off leaves alone (or the last row).
const ConvergenceRow& anchor_row(const ConvergenceSeries& one) {
  const ConvergenceRow* anchor = &one.rows[one.count - 1];
  for (int i = one.count - 1; i >= 0; --i) {
    if (one.rows[i].known && !one.rows[i].roundoff_bound && std::isfinite(one.rows[i].error)) {
      anchor = &one.rows[i];
      break;
    }
  }
  return *anchor;
}

// The guide of a method's order, a decade below its anchor row, through
// that row's h (as compare/figures.py draws it): 0.1 e (h / h_row)^order.
double guide(const ConvergenceSeries& one, const ConvergenceRow& row) {
  const ConvergenceRow* anchor = &anchor_row(one);
  double ratio = 1;
  for (int p = 0; p < one.method->order; ++p) ratio = ratio * (row.h / anchor->h);
  return 0.1 * anchor->error * ratio;
}

// "∝ h⁴" against h, "∝ n⁻⁴" against n evaluations.
void order_text(bool against_h, int order, char (&out)[32]) {
  char power[max_superscript_text];
  format_superscript(against_h ? order : -order, power);
  std::snprintf(out, sizeof out, "∝ %s%s", against_h ? "h" : "n", power);
}

void convergence_plot(JsonOut& json, const LabQuery& query, PlotSize size, bool against_h) {
  Range x;
  Range e;
  for (int m = 0; m < query.method_count; ++m) {
    for (int i = 0; i < series[m].count; ++i) {
      const ConvergenceRow& row = series[m].rows[i];
      if (!row.known) continue;
      x.take_positive(against_h ? row.h : static_cast<double>(row.evaluations));
      e.take_positive(row.error);
      if (against_h) e.take_positive(row.roundoff);
    }
    if (ends[m].known) {
      x.take_positive(against_h ? ends[m].h : static_cast<double>(ends[m].evaluations));
      e.take_positive(ends[m].error);
    }
  }
  if (x.empty()) x.take(1);
  if (e.empty()) e.take(1);
  PlotWriter plot(json, against_h ? "convergence-h" : "convergence-evaluations",
                  against_h ? "error at the end against h (halved to the right)"
                            : "error at the end against right-hand-side evaluations",
                  size, colour_keys(query, against_h ? "roundoff" : nullptr));
  plot.set_axes(log_axis(x.lo, x.hi), log_axis(e.lo, e.hi), against_h ? "h" : "evaluations", "error at the end",
                against_h);
  const auto at = [against_h](const ConvergenceRow& row) {
    return against_h ? row.h : static_cast<double>(row.evaluations);
  };
  for (int m = 0; m < query.method_count; ++m) {
    const ConvergenceSeries& one = series[m];
    const char* colour = query.methods[m]->id;
    plot.begin_line(colour, "1.5", "solid");
    for (int i = 0; i < one.count; ++i) plot.point(at(one.rows[i]), one.rows[i].known ? one.rows[i].error : NAN);
    plot.end_line();
    if (one.count > 0) {
      const ConvergenceRow& last = one.rows[one.count - 1];
      plot.begin_line(colour, "1.5", "dashed");
      plot.point(at(one.rows[0]), guide(one, one.rows[0]));
      plot.point(at(last), guide(one, last));
      plot.end_line();
      char power[32];
      order_text(against_h, one.method->order, power);
      const ConvergenceRow& anchor = anchor_row(one);
      plot.note(at(anchor), guide(one, anchor), power);
    }
    for (int i = 0; i < one.count; ++i)
      if (one.rows[i].known) plot.marker(colour, at(one.rows[i]), one.rows[i].error);
  }
  if (against_h && query.method_count > 0) {
    plot.begin_line("roundoff", "2", "dotted");
    for (int i = 0; i < series[0].count; ++i) plot.point(series[0].rows[i].h, series[0].rows[i].roundoff);
    plot.end_line();
  }
  // This run, ringed, whether its count is one of the study's or not.
  for (int m = 0; m < query.method_count; ++m)
    if (ends[m].known) plot.marker("this-run", at(ends[m]), ends[m].error);
  plot.finish();
}

// Runs the query's experiments. A query that parse_lab_query accepted
// names methods, a model and a count that make_experiment takes; should
// they ever part, this says why.
const char* prepare(const LabQuery& query, int samples, const char* references, LabModel& lab, Truth& truth) {
  lab = lab_model(*query.model);
  prepare_truth(*query.model, lab.plan.y_init, lab.interval, references, truth);
  pick_states(query.steps, samples, lab.plan.block_count, picks);
  for (int m = 0; m < query.method_count; ++m) {
    if (const char* why = make_experiment(query.methods[m]->id, query.model->id, query.steps, experiments[m]))
      return why;
    run_lab(experiments[m], picks, runs[m]);
    ends[m] = convergence_row(*query.methods[m], query.steps, experiments[m].plan.h, runs[m].end.y, truth);
  }
  return nullptr;
}

void prepare_series(const LabQuery& query, const LabModel& lab, const Truth& truth) {
  for (int m = 0; m < query.method_count; ++m) convergence_series(*query.methods[m], lab, truth, series[m]);
}

// What the errors are measured against, and where that is not known
// among the states shown: a count whose times leave the reference's nodes.
void truth_text(const Truth& truth, const LabQuery& query, double h) {
  text.append(truth.about);
  if (truth.kind == TruthKind::none) return;
  int unknown = 0;
  double first = INFINITY;
  for (int i = 0; i < picks.sample_count; ++i) {
    if (sample_known[i]) continue;
    ++unknown;
    if (runs[0].samples[i].t < first) first = runs[0].samples[i].t;
  }
  DoubleDouble exact[N];
  for (int i = 0; i < picks.row_count; ++i) {
    if (truth_at(truth, exact_time(picks.rows[i], h), exact)) continue;
    ++unknown;
    if (runs[0].rows[i].t < first) first = runs[0].rows[i].t;
  }
  if (unknown == 0) {
    text.printf(". It is known at every state shown of these %ld steps.", query.steps);
    return;
  }
  char from[max_number_text + 1];
  text.printf(". It is not known at %d of the states shown, from t = %s on: their errors are left out.", unknown,
              general(first, from));
}

// A text that did not fit its buffer; the command then fails, saying so.
bool cut_short = false;

void field_from_text(JsonOut& json, const char* name) {
  if (text.overflowed()) {
    std::fprintf(stderr, "slopes-lab: the %s did not fit in %zu bytes\n", name, TextBuffer::capacity);
    cut_short = true;
  }
  json.key(name);
  json.string(text.text(), text.length());
  text.clear();
}

void write_problem(JsonOut& json, const char* field, const char* message) {
  json.key("problem");
  json.begin_object();
  json.field("field", field);
  json.field("message", message);
  json.end_object();
  json.end_object();
}

}  // namespace

bool write_lab_view(const char* query_text, PlotSize size, const char* references, std::FILE* out) {
  JsonOut json(out);
  LabQuery query;
  QueryProblem problem;
  json.begin_object();
  if (!parse_lab_query(query_text, query, problem)) {
    write_problem(json, problem.field, problem.message);
    return true;
  }
  const int samples = frame_width(size) < max_samples ? frame_width(size) : max_samples;
  LabModel lab;
  Truth truth;
  if (const char* why = prepare(query, samples < 2 ? 2 : samples, references, lab, truth)) {
    write_problem(json, "link", why);
    return true;
  }
  cut_short = false;
  const bool errors = truth.kind != TruthKind::none;
  if (errors) prepare_series(query, lab, truth);
  prepare_curves(truth, query.steps, experiments[0].plan.h, samples < 2 ? 2 : samples);
  text.clear();
  char link[max_query_text];
  format_lab_query(query, link);
  json.field("query", link);
  json.field("model", query.model->id);
  char steps[32];
  std::snprintf(steps, sizeof steps, "%ld", query.steps);
  json.field("steps", steps);
  // The link's hashes, checked and in lower case, to hold the runs against.
  json.key("sha");
  json.begin_array();
  for (int m = 0; m < query.method_count; ++m) {
    if (query.sha[m][0] == '\0') continue;
    json.begin_object();
    json.field("method", query.methods[m]->id);
    json.field("sha256", query.sha[m]);
    json.end_object();
  }
  json.end_array();
  about_text(lab, query.steps);
  field_from_text(json, "about");
  step_text(lab, query.steps, experiments[0].plan.h);
  field_from_text(json, "step");
  truth_text(truth, query, experiments[0].plan.h);
  field_from_text(json, "truth");
  json.key("runs");
  json.begin_array();
  for (int m = 0; m < query.method_count; ++m) {
    const Method& method = *query.methods[m];
    json.begin_object();
    json.field("method", method.id);
    json.field("label", method.label);
    char name[256];
    std::snprintf(name, sizeof name, "%s-%s-%ld.txt", method.id, query.model->id, query.steps);
    json.field("download", name);
    run_heading(method, ends[m], errors);
    field_from_text(json, "heading");
    run_table(runs[m], picks, experiments[m].plan.h, truth, text);
    field_from_text(json, "table");
    json.end_object();
  }
  json.end_array();
  if (errors) {
    convergence_table(series, query.method_count, lab, text);
    field_from_text(json, "convergence");
  }
  json.key("plots");
  json.begin_array();
  phase_plot(json, query, size);
  component_plot(json, query, size, 0);
  component_plot(json, query, size, 1);
  if (errors) {
    error_plot(json, query, size);
    convergence_plot(json, query, size, true);
    convergence_plot(json, query, size, false);
  }
  json.end_array();
  json.end_object();
  return !cut_short;
}

bool write_run_table(const char* method, const char* model, long steps, const char* references, std::FILE* out) {
  char query_text[max_query_text];
  std::snprintf(query_text, sizeof query_text, "model=%s&methods=%s&steps=%ld", model, method, steps);
  LabQuery query;
  QueryProblem problem;
  if (!parse_lab_query(query_text, query, problem)) {
    std::fprintf(stderr, "slopes-lab: %s\n", problem.message);
    return false;
  }
  LabModel lab;
  Truth truth;
  if (const char* why = prepare(query, 2, references, lab, truth)) {
    std::fprintf(stderr, "slopes-lab: %s\n", why);
    return false;
  }
  text.clear();
  run_table(runs[0], picks, experiments[0].plan.h, truth, text);
  std::fwrite(text.text(), 1, text.length(), out);
  return !text.overflowed();
}

bool write_convergence_table(const LabQuery& query, const char* references, std::FILE* out) {
  LabModel lab = lab_model(*query.model);
  Truth truth;
  prepare_truth(*query.model, lab.plan.y_init, lab.interval, references, truth);
  if (truth.kind == TruthKind::none) {
    std::fprintf(stderr, "slopes-lab: %s\n", truth.about);
    return false;
  }
  prepare_series(query, lab, truth);
  text.clear();
  convergence_table(series, query.method_count, lab, text);
  std::fwrite(text.text(), 1, text.length(), out);
  return !text.overflowed();
}
