#include "lab_plots.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "harness/number_format.hpp"
#include "number_texts.hpp"
#include "plot_window.hpp"
#include "program_texts.hpp"
#include "stability_view.hpp"
#include "text_buffer.hpp"

namespace {

// The text alternative of the plot being written.
TextBuffer alt;

const char* general(double value, char (&out)[max_number_text + 1]) {
  out[format_general(value, out)] = '\0';
  return out;
}

const char* scientific(double value, char (&out)[max_lab_number_text + 1]) {
  out[format_scientific(value, 3, out)] = '\0';
  return out;
}

// The distance from the origin, the radius of a circle about it.
double radius(const State& y) { return std::sqrt(y[0] * y[0] + y[1] * y[1]); }

bool on_circle(const LabViewData& d) {
  if (d.query.model == nullptr) return false;
  const ModelWords* words = model_words(d.query.model->id);
  return words != nullptr && words->circle;
}

// "over 600 steps, t from 0 to 6.28318531"
void alt_span(const LabViewData& d) {
  char start[max_number_text + 1];
  char end[max_number_text + 1];
  alt.printf(" over %ld step%s, t from %s to %s", d.query.steps, d.query.steps == 1 ? "" : "s",
             general(d.runs[0].samples[0].t, start), general(d.runs[0].end.t, end));
}

// "explicit Euler: the radius grows from 10000 to 10334.4291"
void alt_radius(const char* label, double from, double to) {
  char a[max_number_text + 1];
  char b[max_number_text + 1];
  if (from == to) {
    alt.printf("%s: the radius stays %s", label, general(from, a));
    return;
  }
  general(from, a);
  general(to, b);
  // A change below the ninth digit is shown in all seventeen.
  if (std::strcmp(a, b) == 0) {
    char all_a[max_lab_number_text + 1];
    char all_b[max_lab_number_text + 1];
    all_a[format_all_digits(from, all_a)] = '\0';
    all_b[format_all_digits(to, all_b)] = '\0';
    alt.printf("%s: the radius %s from %s to %s", label, to > from ? "grows" : "shrinks", all_a, all_b);
    return;
  }
  alt.printf("%s: the radius %s from %s to %s", label, to > from ? "grows" : "shrinks", a, b);
}

// One scale shows a circle as a circle; where one range is more than 4
// times the other (the cubic oscillator's y1 swings 30 times as far as its
// y0), one scale would draw a sliver, so each axis gets its own and the
// title says so.
bool shares_a_scale(const Range& x, const Range& y) {
  const double x_span = x.hi - x.lo;
  const double y_span = y.hi - y.lo;
  return x_span <= 4 * y_span && y_span <= 4 * x_span;
}

void phase_axes(const Range& x, const Range& y, PlotSize size, Axis& x_axis, Axis& y_axis) {
  if (shares_a_scale(x, y)) {
    equal_axes(x.lo, x.hi, y.lo, y.hi, size.width - plot_margin_left - plot_margin_right,
               size.height - plot_margin_top - plot_margin_bottom, x_axis, y_axis);
  } else {
    x_axis = linear_axis(x.lo, x.hi, 0.05);
    y_axis = linear_axis(y.lo, y.hi, 0.05);
  }
}

// Plots narrower than this (a phone's) hold about 35 characters of title
// (bold 14 px, about 8 px a character); wider ones take the long titles.
constexpr int narrow_plot = 440;
const char* fitting(PlotSize size, const char* wide, const char* narrow) {
  return size.width < narrow_plot ? narrow : wide;
}

// "from 10 to -0.41, lowest -6.02, highest 10" for component k of a run:
// its lowest and highest over every state, not only the plotted ones, so
// that the words agree with the download.
void alt_component(const LabRun& run, int k) {
  const double lowest = run.lowest[k];
  const double highest = run.highest[k];
  char a[max_number_text + 1];
  char b[max_number_text + 1];
  char c[max_number_text + 1];
  char e[max_number_text + 1];
  alt.printf("from %s to %s, lowest %s, highest %s", general(run.samples[0].y[k], a), general(run.end.y[k], b),
             general(lowest, c), general(highest, e));
}

// The order the methods' lines are drawn in: the least accurate (lowest
// order) first, the most accurate last and on top, so that Runge-Kutta's
// line shows over the others' where they coincide; ties in the query's
// order. The truth, dashed, is drawn over them all.
struct DrawingOrder {
  int count = 0;
  int methods[max_lab_methods];
  explicit DrawingOrder(const LabQuery& query) {
    for (int m = 0; m < query.method_count; ++m) {
      int at = count++;
      while (at > 0 && query.methods[methods[at - 1]]->order > query.methods[m]->order) {
        methods[at] = methods[at - 1];
        --at;
      }
      methods[at] = m;
    }
  }
};

// Where runs coincide on a plot (a fine step, or methods that agree to a
// pixel), each shows as a border around the next: the line drawn first is
// the widest, each next one 2 pixels narrower, the last 1.5 wide.
const char* line_width(const LabQuery& query, int drawn) {
  static const char* const widths[] = {"1.5", "3.5", "5.5", "7.5", "9.5"};
  const int from_last = query.method_count - 1 - drawn;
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

// The phase plane's ranges: every run's states shown and the truth's.
void phase_ranges(const LabViewData& d, Range& x, Range& y) {
  for (int m = 0; m < d.query.method_count; ++m) {
    for (int i = 0; i < d.picks.sample_count; ++i) {
      x.take(d.runs[m].samples[i].y[0]);
      y.take(d.runs[m].samples[i].y[1]);
    }
  }
  for (int i = 0; i < d.curve_count; ++i) {
    x.take(d.curve[i][0]);
    y.take(d.curve[i][1]);
  }
}

// "Zoomed in to y0 from -10 to 10 and y1 from 0 to 20 (reset shows the
// whole run). " before a zoomed plot's text alternative.
void alt_window(const PlotWindow* window, const char* x_name, const char* y_name) {
  if (window == nullptr) return;
  char a[max_number_text + 1];
  char b[max_number_text + 1];
  alt.printf("Zoomed in to %s from %s ", x_name, general(window->x_lo, a));
  alt.printf("to %s ", general(window->x_hi, b));
  alt.printf("and %s from %s ", y_name, general(window->y_lo, a));
  alt.printf("to %s (reset shows the whole run). ", general(window->y_hi, b));
}

// A plot over the window given, or over the whole run where none is;
// `zooms`: one the lab's view lets zoom (a program's panel does not).
// `whole_one_scale`: whether the whole view keeps one scale, which a
// zoomed plot keeps whatever states it is drawn from.
void phase_plot(JsonOut& json, const LabViewData& d, PlotSize size, bool zooms, const PlotWindow* window = nullptr,
                bool whole_one_scale = false) {
  const LabQuery& query = d.query;
  Range x;
  Range y;
  phase_ranges(d, x, y);
  const bool one_scale = window != nullptr ? whole_one_scale : shares_a_scale(x, y);
  PlotWriter plot(json, "phase",
                  one_scale ? fitting(size, "phase plane: y1 against y0, one scale", "phase plane, one scale")
                            : fitting(size, "phase plane: y1 against y0, scales differ", "phase plane, scales differ"),
                  size, colour_keys(query, d.curve_count > 0 ? "exact" : nullptr));
  Axis x_axis;
  Axis y_axis;
  if (window != nullptr) {
    window_axes(*window, one_scale, size, x_axis, y_axis);
  } else {
    phase_axes(x, y, size, x_axis, y_axis);
  }
  if (zooms) plot.zoomable(window != nullptr);
  plot.set_axes(x_axis, y_axis, "y0", "y1");
  // The direction field behind the runs: the model's own right-hand side
  // at t = 0 (both models are autonomous), or a typed system's at its t0,
  // on a grid of about one mark per 24 pixels, each mark 12 pixels long
  // along the slope (y0', y1').
  const int across = static_cast<int>((size.width - plot_margin_left - plot_margin_right) / 24);
  const int down = static_cast<int>((size.height - plot_margin_top - plot_margin_bottom) / 24);
  for (int i = 0; i < across; ++i) {
    for (int j = 0; j < down; ++j) {
      const State y = {x_axis.lo + (x_axis.hi - x_axis.lo) * (i + 0.5) / across,
                       y_axis.lo + (y_axis.hi - y_axis.lo) * (j + 0.5) / down};
      State slope;
      if (d.system != nullptr) {
        d.system->slopes(d.system_t0, y, slope);
      } else {
        query.model->rhs(0, y, slope);
      }
      plot.direction(y[0], y[1], slope[0], slope[1], 12);
    }
  }
  const DrawingOrder order(query);
  for (int drawn = 0; drawn < order.count; ++drawn) {
    const int m = order.methods[drawn];
    plot.begin_line(query.methods[m]->id, line_width(query, drawn), "solid");
    for (int i = 0; i < d.picks.sample_count; ++i) plot.point(d.runs[m].samples[i].y[0], d.runs[m].samples[i].y[1]);
    plot.end_line();
  }
  // Dashed and on top: the runs show between the dashes where they follow it.
  plot.begin_line("exact", "1.5", "dashed");
  for (int i = 0; i < d.curve_count; ++i) plot.point(d.curve[i][0], d.curve[i][1]);
  plot.end_line();
  alt.clear();
  alt_window(window, "y0", "y1");
  alt.append(one_scale ? "Phase plane, y1 against y0 on one scale," : "Phase plane, y1 against y0 on scales that differ,");
  alt_span(d);
  alt.append(". ");
  char a[max_number_text + 1];
  char b[max_number_text + 1];
  for (int m = 0; m < query.method_count; ++m) {
    const LabRun& run = d.runs[m];
    if (on_circle(d)) {
      alt_radius(query.methods[m]->label, radius(run.samples[0].y), radius(run.end.y));
    } else {
      alt.printf("%s: from (%s, ", query.methods[m]->label, general(run.samples[0].y[0], a));
      alt.printf("%s) to (%s, ", general(run.samples[0].y[1], a), general(run.end.y[0], b));
      alt.printf("%s)", general(run.end.y[1], b));
    }
    alt.append("; ");
  }
  if (d.curve_count > 0 && on_circle(d)) {
    alt.printf("the exact solution, dashed, is the circle of radius %s.", general(radius(d.curve[0]), a));
  } else if (d.curve_count > 0) {
    const State& last = d.curve[d.curve_count - 1];
    alt.printf("the truth, dashed, ends at (%s, ", general(last[0], a));
    alt.printf("%s).", general(last[1], b));
  }
  plot.finish(alt.text());
}

// y_k against t over the whole run: t from 0 to its end, y_k's range
// grown by a twentieth each way.
void component_axes(const LabViewData& d, int k, Axis& t_axis, Axis& y_axis) {
  Range t;
  Range y;
  for (int m = 0; m < d.query.method_count; ++m) {
    for (int i = 0; i < d.picks.sample_count; ++i) {
      t.take(d.runs[m].samples[i].t);
      y.take(d.runs[m].samples[i].y[k]);
    }
  }
  for (int i = 0; i < d.curve_count; ++i) y.take(d.curve[i][k]);
  t.take(d.runs[0].samples[0].t);
  t_axis = linear_axis(t.lo, t.hi, 0);
  y_axis = linear_axis(y.lo, y.hi, 0.05);
}

void component_plot(JsonOut& json, const LabViewData& d, PlotSize size, int k, const PlotWindow* window = nullptr) {
  const LabQuery& query = d.query;
  const char* id = k == 0 ? "y0" : "y1";
  PlotWriter plot(json, id, k == 0 ? "y0 against t" : "y1 against t", size,
                  colour_keys(query, d.curve_count > 0 ? "exact" : nullptr));
  Axis t_axis;
  Axis y_axis;
  if (window != nullptr) {
    window_axes(*window, false, size, t_axis, y_axis);
  } else {
    component_axes(d, k, t_axis, y_axis);
  }
  plot.zoomable(window != nullptr);
  plot.set_axes(t_axis, y_axis, "t", id);
  const DrawingOrder order(query);
  for (int drawn = 0; drawn < order.count; ++drawn) {
    const int m = order.methods[drawn];
    plot.begin_line(query.methods[m]->id, line_width(query, drawn), "solid");
    for (int i = 0; i < d.picks.sample_count; ++i) plot.point(d.runs[m].samples[i].t, d.runs[m].samples[i].y[k]);
    plot.end_line();
  }
  plot.begin_line("exact", "1.5", "dashed");
  for (int i = 0; i < d.curve_count; ++i) plot.point(d.curve_time[i], d.curve[i][k]);
  plot.end_line();
  alt.clear();
  alt_window(window, "t", id);
  alt.printf("%s against t,", id);
  alt_span(d);
  alt.append(". ");
  for (int m = 0; m < query.method_count; ++m) {
    alt.printf("%s: ", query.methods[m]->label);
    alt_component(d.runs[m], k);
    alt.append(m + 1 < query.method_count ? "; " : ".");
  }
  if (d.curve_count > 0) alt.append(" The truth is dashed.");
  plot.finish(alt.text());
}

void error_plot(JsonOut& json, const LabViewData& d, PlotSize size) {
  const LabQuery& query = d.query;
  Range t;
  Range e;
  for (int m = 0; m < query.method_count; ++m) {
    for (int i = 0; i < d.picks.sample_count; ++i) {
      t.take(d.runs[m].samples[i].t);
      if (d.sample_known[i]) e.take_positive(error_norm(d.runs[m].samples[i].y, d.sample_truth[i]));
    }
  }
  t.take(0);
  if (e.empty()) e.take(1);
  // A typed system's reference that missed its goal within its budget is
  // no truth: the plot says what its errors are against.
  const bool finest_run = d.truth.kind == TruthKind::computed && !d.truth.computed->reached;
  PlotWriter plot(json, "error",
                  finest_run ? fitting(size, "error against t: |(y0, y1) - the finest reference run|, log scale",
                                       "|error| against the finest reference run")
                             : fitting(size, "error against t: |(y0, y1) - truth|, log scale",
                                       "|error| against t, log scale"),
                  size, colour_keys(query, nullptr));
  plot.set_axes(linear_axis(t.lo, t.hi, 0), log_axis(e.lo, e.hi), "t", "error");
  const DrawingOrder order(query);
  for (int drawn = 0; drawn < order.count; ++drawn) {
    const int m = order.methods[drawn];
    plot.begin_line(query.methods[m]->id, "1.5", "solid");
    for (int i = 0; i < d.picks.sample_count; ++i) {
      const LabState& s = d.runs[m].samples[i];
      plot.point(s.t, d.sample_known[i] ? error_norm(s.y, d.sample_truth[i]) : NAN);
    }
    plot.end_line();
  }
  alt.clear();
  alt.append(finest_run ? "Error against the lab's finest reference run, which did not reach its goal, against t, "
                          "log scale,"
                        : "Error against the truth against t, log scale,");
  alt_span(d);
  alt.append(". ");
  for (int m = 0; m < query.method_count; ++m) {
    const ConvergenceRow& end = d.ends[m];
    char e[max_lab_number_text + 1];
    if (!end.known) {
      alt.printf("%s: not known at the end", query.methods[m]->label);
    } else if (!std::isfinite(end.error)) {
      alt.printf("%s: it diverged", query.methods[m]->label);
    } else {
      alt.printf("%s: %s at the end", query.methods[m]->label, scientific(end.error, e));
    }
    alt.append(m + 1 < query.method_count ? "; " : ".");
  }
  plot.finish(alt.text());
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

void convergence_plot(JsonOut& json, const LabViewData& d, PlotSize size, bool against_h) {
  const LabQuery& query = d.query;
  Range x;
  Range e;
  for (int m = 0; m < query.method_count; ++m) {
    for (int i = 0; i < d.series[m].count; ++i) {
      const ConvergenceRow& row = d.series[m].rows[i];
      if (!row.known) continue;
      x.take_positive(against_h ? row.h : static_cast<double>(row.evaluations));
      e.take_positive(row.error);
      if (against_h) e.take_positive(row.roundoff);
    }
    if (d.ends[m].known) {
      x.take_positive(against_h ? d.ends[m].h : static_cast<double>(d.ends[m].evaluations));
      e.take_positive(d.ends[m].error);
    }
  }
  if (x.empty()) x.take(1);
  if (e.empty()) e.take(1);
  PlotWriter plot(json, against_h ? "convergence-h" : "convergence-evaluations",
                  against_h ? fitting(size, "error at the end against h (halved to the right)",
                                      "error at the end against h")
                            : fitting(size, "error at the end against right-hand-side evaluations",
                                      "end error against evaluations"),
                  size, colour_keys(query, against_h ? "roundoff" : nullptr));
  plot.set_axes(log_axis(x.lo, x.hi), log_axis(e.lo, e.hi), against_h ? "h (smaller to the right)" : "evaluations",
                "error at the end",
                against_h);
  const auto at = [against_h](const ConvergenceRow& row) {
    return against_h ? row.h : static_cast<double>(row.evaluations);
  };
  for (int m = 0; m < query.method_count; ++m) {
    const ConvergenceSeries& one = d.series[m];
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
      // The label halfway (in rows) between the first row and the anchor:
      // at the anchor it lay on the round-off line where that ends the
      // method's order, or on the frame where nothing does.
      const int anchor_index = static_cast<int>(&anchor_row(one) - one.rows);
      const ConvergenceRow& middle = one.rows[anchor_index / 2];
      plot.note(at(middle), guide(one, middle), power);
    }
    for (int i = 0; i < one.count; ++i)
      if (one.rows[i].known) plot.marker(colour, at(one.rows[i]), one.rows[i].error);
    // Each halving's observed order between its two points, as the table
    // gives it, where round-off does not rule it yet (beyond, it is noise).
    for (int i = 1; against_h && i < one.count; ++i) {
      const ConvergenceRow& row = one.rows[i];
      if (!row.has_order || row.roundoff_bound) continue;
      char order[max_lab_number_text];
      order[format_decimals(row.order, 2, order)] = '\0';
      plot.note_between(at(one.rows[i - 1]), one.rows[i - 1].error, at(row), row.error, order);
    }
  }
  if (against_h && query.method_count > 0) {
    plot.begin_line("roundoff", "2", "dotted");
    for (int i = 0; i < d.series[0].count; ++i) plot.point(d.series[0].rows[i].h, d.series[0].rows[i].roundoff);
    plot.end_line();
  }
  // This run, ringed, whether its count is one of the study's or not.
  for (int m = 0; m < query.method_count; ++m)
    if (d.ends[m].known) plot.marker("this-run", at(d.ends[m]), d.ends[m].error);
  alt.clear();
  alt.printf("Error at the end against %s, log-log, over the step counts offered%s. ",
             against_h ? "h" : "right-hand-side evaluations",
             against_h ? ", each halving's observed order written between its two points" : "");
  for (int m = 0; m < query.method_count; ++m) {
    const ConvergenceSeries& one = d.series[m];
    const ConvergenceRow* first = nullptr;
    const ConvergenceRow* last = nullptr;
    for (int i = 0; i < one.count; ++i) {
      if (!one.rows[i].known || !std::isfinite(one.rows[i].error)) continue;
      if (first == nullptr) first = &one.rows[i];
      last = &one.rows[i];
    }
    char power[32];
    order_text(against_h, one.method->order, power);
    alt.printf("%s, guide %s: ", one.method->label, power);
    if (first == nullptr) {
      alt.append("no error known");
    } else {
      char e[max_lab_number_text + 1];
      char x[max_number_text + 1];
      alt.printf("from %s at %s = %s ", scientific(first->error, e), against_h ? "h" : "n",
                 general(at(*first), x));
      alt.printf("to %s at %s = %s", scientific(last->error, e), against_h ? "h" : "n", general(at(*last), x));
    }
    alt.append(m + 1 < query.method_count ? "; " : ".");
  }
  plot.finish(alt.text());
}

void radius_plot(JsonOut& json, const LabViewData& d, PlotSize size) {
  const LabRun& run = d.runs[0];
  const double start = radius(run.samples[0].y);
  Range t;
  Range r;
  for (int i = 0; i < d.picks.sample_count; ++i) {
    t.take(run.samples[i].t);
    r.take(radius(run.samples[i].y) - start);
  }
  r.take(0);
  char a[max_number_text + 1];
  char title[max_number_text + 64];
  std::snprintf(title, sizeof title, size.width < narrow_plot ? "radius − %s against t" : "radius √(y0² + y1²) − %s against t",
                general(start, a));
  const char* method = d.query.methods[0]->id;
  PlotWriter plot(json, "radius", title, size, colour_keys(d.query, "exact"));
  plot.set_axes(linear_axis(t.lo, t.hi, 0), linear_axis(r.lo, r.hi, 0.05), "t", "radius error");
  plot.begin_line(method, "2", "solid");
  for (int i = 0; i < d.picks.sample_count; ++i) plot.point(run.samples[i].t, radius(run.samples[i].y) - start);
  plot.end_line();
  plot.begin_line("exact", "1.5", "dashed");
  plot.point(t.lo, 0);
  plot.point(t.hi, 0);
  plot.end_line();
  alt.clear();
  alt.append("Radius error, the distance from the origin less the start's, against t,");
  alt_span(d);
  alt.append(". ");
  alt_radius(d.query.methods[0]->label, start, radius(run.end.y));
  alt.printf("; the exact solution keeps the radius %s, the dashed line at 0.", general(start, a));
  plot.finish(alt.text());
}

void two_axis_plot(JsonOut& json, const LabViewData& d, PlotSize size) {
  const LabRun& run = d.runs[0];
  Range t;
  Range y0;
  Range y1;
  for (int i = 0; i < d.picks.sample_count; ++i) {
    t.take(run.samples[i].t);
    y0.take(run.samples[i].y[0]);
    y1.take(run.samples[i].y[1]);
  }
  const char* method = d.query.methods[0]->id;
  PlotWriter plot(json, "y0-y1",
                  fitting(size, "y0 (solid, left) and y1 (dashed, right) against t", "y0 solid, y1 dashed, against t"),
                  size,
                  colour_keys(d.query, nullptr), plot_margin_right_axis);
  Axis left;
  Axis right;
  level_zero_axes(y0.lo, y0.hi, y1.lo, y1.hi, 0.05, left, right);
  plot.set_axes(linear_axis(t.lo, t.hi, 0), left, "t", "y0");
  plot.set_right_axis(right, "y1");
  plot.begin_line(method, "2", "solid");
  for (int i = 0; i < d.picks.sample_count; ++i) plot.point(run.samples[i].t, run.samples[i].y[0]);
  plot.end_line();
  plot.begin_line(method, "2", "dashed", true);
  for (int i = 0; i < d.picks.sample_count; ++i) plot.point(run.samples[i].t, run.samples[i].y[1]);
  plot.end_line();
  alt.clear();
  alt.printf("%s: y0 (left axis, solid) and y1 (right axis, dashed) against t, their zeros level,",
             d.query.methods[0]->label);
  alt_span(d);
  alt.append(". y0 ");
  alt_component(run, 0);
  alt.append("; y1 ");
  alt_component(run, 1);
  alt.append(".");
  plot.finish(alt.text());
}

}  // namespace

void write_program_plots(JsonOut& json, const LabViewData& data, PlotSize size) {
  if (on_circle(data)) {
    phase_plot(json, data, size, false);
    radius_plot(json, data, size);
  } else {
    two_axis_plot(json, data, size);
  }
}

// The boundary |R(z)| = 1 of a method's stability region within the
// window, by marching squares over a grid of cells: each cell whose
// corners lie on both sides gets the segment between the points where
// |R|² - 1 changes sign along its edges, found by linear interpolation.
void region_boundary(PlotWriter& plot, const Method& method, double re_lo, double re_hi, double im_lo,
                     double im_hi) {
  constexpr int cells = 120;
  static double g[cells + 1][cells + 1];
  const auto re_at = [&](int i) { return re_lo + (re_hi - re_lo) * i / cells; };
  const auto im_at = [&](int j) { return im_lo + (im_hi - im_lo) * j / cells; };
  for (int i = 0; i <= cells; ++i) {
    for (int j = 0; j <= cells; ++j) {
      const Complex r = stability_factor(method, Complex{re_at(i), im_at(j)});
      g[i][j] = r.re * r.re + r.im * r.im - 1;
    }
  }
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      // The cell's corners counterclockwise from its lower left, and the
      // crossings on its four edges in that order.
      const int ci[4] = {i, i + 1, i + 1, i};
      const int cj[4] = {j, j, j + 1, j + 1};
      double cross_re[4];
      double cross_im[4];
      int crossings = 0;
      for (int e = 0; e < 4; ++e) {
        const double a = g[ci[e]][cj[e]];
        const double b = g[ci[(e + 1) % 4]][cj[(e + 1) % 4]];
        if ((a <= 0) == (b <= 0)) continue;
        const double f = a / (a - b);
        const double a_re = re_at(ci[e]);
        const double a_im = im_at(cj[e]);
        cross_re[crossings] = a_re + (re_at(ci[(e + 1) % 4]) - a_re) * f;
        cross_im[crossings] = a_im + (im_at(cj[(e + 1) % 4]) - a_im) * f;
        ++crossings;
      }
      for (int k = 0; k + 1 < crossings; k += 2) {
        plot.begin_line(method.id, "2", "solid");
        plot.point(cross_re[k], cross_im[k]);
        plot.point(cross_re[k + 1], cross_im[k + 1]);
        plot.end_line();
      }
    }
  }
}

// Each chosen method's region |R(z)| <= 1 in the plane of z = hλ, the
// experiment's z ringed: a window that holds every region (classical
// Runge-Kutta's reaches -2.79 on the real axis and ±2.83 on the imaginary
// one) and the ringed z.
void stability_plot(JsonOut& json, const LabViewData& d, PlotSize size) {
  const LabQuery& query = d.query;
  Complex z[2];
  experiment_z(d, z);
  Range re;
  Range im;
  re.take(-3.2);
  re.take(1);
  im.take(-3.2);
  im.take(3.2);
  // A typed system whose slopes are not finite near its start has no z.
  const auto known = [](const Complex& one) { return std::isfinite(one.re) && std::isfinite(one.im); };
  for (const Complex& one : z) {
    if (!known(one)) continue;
    re.take(one.re);
    im.take(one.im);
  }
  PlotWriter plot(json, "stability", fitting(size, "stability: |R(z)| ≤ 1 where z = hλ", "stability, z = hλ"), size,
                  colour_keys(query, nullptr));
  Axis x_axis;
  Axis y_axis;
  equal_axes(re.lo, re.hi, im.lo, im.hi, size.width - plot_margin_left - plot_margin_right,
             size.height - plot_margin_top - plot_margin_bottom, x_axis, y_axis);
  plot.set_axes(x_axis, y_axis, "Re z", "Im z");
  for (int m = 0; m < query.method_count; ++m) {
    if (stability_known(*query.methods[m])) {
      region_boundary(plot, *query.methods[m], x_axis.lo, x_axis.hi, y_axis.lo, y_axis.hi);
    }
  }
  for (const Complex& one : z)
    if (known(one)) plot.marker("this-run", one.re, one.im);
  alt.clear();
  alt.append("Stability regions |R(z)| ≤ 1 in the plane of z = hλ, each method's boundary in its colour; the "
             "experiment's z ringed:");
  char a[max_number_text + 1];
  char b[max_number_text + 1];
  if (!known(z[0]) || !known(z[1])) {
    alt.append(" none: the linearisation at the start is not finite.");
    plot.finish(alt.text());
    return;
  }
  alt.printf(" %s", general(z[0].re, a));
  if (z[0].im == 0 && z[1].im == 0) {
    alt.printf(" and %s.", general(z[1].re, b));
  } else {
    alt.printf(" ± %si.", general(z[0].im < 0 ? -z[0].im : z[0].im, b));
  }
  for (int m = 0; m < query.method_count; ++m) {
    if (!stability_known(*query.methods[m])) continue;
    const StabilityVerdict v0 = stability_at(*query.methods[m], z[0]);
    const StabilityVerdict v1 = stability_at(*query.methods[m], z[1]);
    const Region where = v1.factor > v0.factor ? v1.where : v0.where;
    alt.printf(" %s: %s.", query.methods[m]->label,
               where == Region::inside ? "inside" : where == Region::on ? "on the boundary" : "outside");
  }
  plot.finish(alt.text());
}

bool zoomable_plot(const char* id) {
  return std::strcmp(id, "phase") == 0 || std::strcmp(id, "y0") == 0 || std::strcmp(id, "y1") == 0;
}

void whole_plot_window(const LabViewData& data, PlotSize size, const char* id, PlotWindow& window, bool& one_scale) {
  Axis x_axis;
  Axis y_axis;
  one_scale = false;
  if (std::strcmp(id, "phase") == 0) {
    Range x;
    Range y;
    phase_ranges(data, x, y);
    one_scale = shares_a_scale(x, y);
    phase_axes(x, y, size, x_axis, y_axis);
  } else {
    component_axes(data, id[1] == '0' ? 0 : 1, x_axis, y_axis);
  }
  window = {x_axis.lo, x_axis.hi, y_axis.lo, y_axis.hi};
}

void write_zoomed_plot(JsonOut& json, const LabViewData& data, PlotSize size, const char* id,
                       const PlotWindow* window, bool one_scale) {
  if (std::strcmp(id, "phase") == 0) {
    phase_plot(json, data, size, true, window, one_scale);
  } else {
    component_plot(json, data, size, id[1] == '0' ? 0 : 1, window);
  }
}

void write_lab_plots(JsonOut& json, const LabViewData& data, PlotSize size) {
  phase_plot(json, data, size, true);
  component_plot(json, data, size, 0);
  component_plot(json, data, size, 1);
  if (data.truth.kind != TruthKind::none) {
    error_plot(json, data, size);
    convergence_plot(json, data, size, true);
    convergence_plot(json, data, size, false);
  }
  stability_plot(json, data, size);
}

void write_step_plot(JsonOut& json, const StepStages& step, const Method& method, double h, const State* exact,
                     PlotSize size) {
  // Each slope drawn from where it is taken, as far as a whole step along
  // it would carry the state: from the stage's point to point + h * slope.
  Range x;
  Range y;
  const auto take = [&](const State& s) {
    x.take(s[0]);
    y.take(s[1]);
  };
  take(step.y);
  take(step.next);
  if (exact != nullptr) take(*exact);
  const int count = step.count < max_stages ? step.count : max_stages;
  State ends[max_stages];
  for (int i = 0; i < count; ++i) {
    take(step.stages[i].y);
    for (std::size_t k = 0; k < N; ++k) ends[i][k] = step.stages[i].y[k] + h * step.stages[i].slope[k];
    take(ends[i]);
  }
  const char* keys[] = {method.id, "exact", nullptr};
  char title[160];
  std::snprintf(title, sizeof title, size.width < narrow_plot ? "step %ld: %s" : "step %ld, slope by slope: %s",
                step.n, method.label);
  char id[96];
  std::snprintf(id, sizeof id, "step-%s", method.id);
  PlotWriter plot(json, id, title, size, keys);
  Axis x_axis;
  Axis y_axis;
  if (x.empty()) x.take(0);
  if (y.empty()) y.take(0);
  phase_axes(x, y, size, x_axis, y_axis);
  plot.set_axes(x_axis, y_axis, "y0", "y1");
  for (int i = 0; i < count; ++i) {
    plot.arrow(method.id, step.stages[i].y[0], step.stages[i].y[1], ends[i][0], ends[i][1]);
    plot.marker(method.id, step.stages[i].y[0], step.stages[i].y[1]);
  }
  // The step itself, dashed: from state n to state n + 1.
  plot.begin_line(method.id, "1.5", "dashed");
  plot.point(step.y[0], step.y[1]);
  plot.point(step.next[0], step.next[1]);
  plot.end_line();
  plot.marker("this-run", step.next[0], step.next[1]);
  if (exact != nullptr) plot.marker("exact", (*exact)[0], (*exact)[1]);
  alt.clear();
  char a[max_number_text + 1];
  char b[max_number_text + 1];
  alt.printf("Step %ld of %s, in the phase plane: from (%s, ", step.n, method.label, general(step.y[0], a));
  alt.printf("%s); ", general(step.y[1], b));
  for (int i = 0; i < count; ++i) {
    alt.printf("slope %d at (%s, ", i + 1, general(step.stages[i].y[0], a));
    alt.printf("%s) is (", general(step.stages[i].y[1], b));
    alt.printf("%s, ", general(step.stages[i].slope[0], a));
    alt.printf("%s); ", general(step.stages[i].slope[1], b));
  }
  alt.printf("the step ends at (%s, ", general(step.next[0], a));
  alt.printf("%s), ringed", general(step.next[1], b));
  if (exact != nullptr) {
    alt.printf("; the exact state there is (%s, ", general((*exact)[0], a));
    alt.printf("%s)", general((*exact)[1], b));
  }
  alt.append(".");
  plot.finish(alt.text());
}
