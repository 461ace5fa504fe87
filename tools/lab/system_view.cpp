/*
 * Answers the lab's commands on a typed system: the full view, one run's rows as a file, the
 * stages of one step, a zoomed plot, and a check of the computed reference against a built-in
 * model. Each command first parses its text into the query and compiled system kept at file scope,
 * and the views then walk the runs into the shared view data that the JSON and plot writers read.
 * Errors exist only after prepare_errors, which needs the finished runs. As this state is shared,
 * one command's results last only until the next one.
 */
#include "system_view.hpp"

#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <cstring>

#include "harness/number_format.hpp"
#include "json_out.hpp"
#include "lab_plots.hpp"
#include "plot_window.hpp"
#include "lab_run.hpp"
#include "lab_view_data.hpp"
#include "lab_view.hpp"
#include "model_truth.hpp"
#include "number_texts.hpp"
#include "run_table.hpp"
#include "stability_view.hpp"
#include "step_view.hpp"
#include "system_stages.hpp"
#include "tools/check/decimal_rounding.hpp"
#include "tools/system/typed_run.hpp"
#include "system_query.hpp"
#include "system_truth.hpp"
#include "text_buffer.hpp"
#include "tools/hex_float.hpp"
#include "tools/program_list.hpp"
#include "tools/state_text.hpp"

namespace {

// The console's ten blocks: the table shows the states nearest the times
// t0 + i (t1 - t0) / 10.
constexpr int table_blocks = 10;

// The one query, system and view a command makes.
SystemQuery query;
// The view data and each TypedRun point at this object, so compiling another query into it changes
// what they run.
SystemProgram typed_system;
LabViewData data;
// These two are names for parts of the view data, so filling them fills what the plot writers are
// handed.
StatePicks& picks = data.picks;
LabRun (&runs)[max_lab_methods] = data.runs;
TextBuffer text;
// Set once any text has overflowed and kept until the next view, whose return value it decides.
bool cut_short = false;

// Moves the shared text into a JSON field and empties it for the next one. An overflow is reported
// and remembered, yet the field is still written, so the object keeps its keys.
void field_from_text(JsonOut& json, const char* name) {
  if (text.overflowed()) {
    std::fprintf(stderr, "slopes-lab: the %s did not fit in %lu bytes\n", name,
                 static_cast<unsigned long>(TextBuffer::capacity));
    cut_short = true;
  }
  json.key(name);
  json.string(text.text(), text.length());
  text.clear();
}

// The result lives in the caller's buffer; a printf call showing several numbers needs one buffer
// for each.
const char* general(double value, char (&out)[max_number_text + 1]) {
  out[format_general(value, out)] = '\0';
  return out;
}

TypedRun typed_run(const Method& method) {
  return {&typed_system, typed_stepper(method.id), query.start, query.t0, query.h, query.runs.steps};
}

// Walks the run once, keeping the states the plots and the table show,
// the last, and each component's lowest and highest over every state.
TypedRunEnd run_system(const Method& method, LabRun& run) {
  // Both indices only move forward, so the picks have to be in increasing order. The loops below
  // are while rather than if, so that a step number picked twice fills both of its entries.
  int row = 0;
  int sample = 0;
  // The bounds begin at the start, a state of the run, so zero is not drawn into them when the run
  // stays away from it.
  run.lowest = query.start;
  run.highest = query.start;
  const TypedRunEnd end = walk_typed_run(typed_run(method), [&](long n, double t, const State& y) {
    while (row < picks.row_count && picks.rows[row] == n) run.rows[row++] = {n, t, y};
    while (sample < picks.sample_count && picks.samples[sample] == n) run.samples[sample++] = {n, t, y};
    for (std::size_t k = 0; k < N; ++k) {
      if (y[k] < run.lowest[k]) run.lowest[k] = y[k];
      if (y[k] > run.highest[k]) run.highest[k] = y[k];
    }
    // Overwritten at each state visited, so the last one remains when the walk ends.
    run.end = {n, t, y};
  });
  run.overflow = {0, 0, {0, 0}};
  return end;
}

// No line of a plot has more points than its frame has pixels across,
// and every line has two.
int samples_for(PlotSize size) {
  const int samples = frame_width(size) < max_samples ? frame_width(size) : max_samples;
  return samples < 2 ? 2 : samples;
}

// "the state is not finite at step 12, t = 0.12": where a run stops.
void not_finite_text(const Method& method, const TypedRunEnd& end, char* out, std::size_t size) {
  char time[max_decimal_text];
  time[format_decimal17(end.t, time)] = '\0';
  std::snprintf(out, size, "system: %s's state is not finite at step %ld, t = %s: choose a shorter step, "
                "another start or another system", method.label, end.step, time);
}

// Writes one object a run. It reads the end rows that prepare_errors leaves in the view data, and
// the shared text is emptied into its field before the next text is begun.
void write_runs(JsonOut& json, const Truth& truth) {
  json.key("runs");
  json.begin_array();
  for (int m = 0; m < query.runs.method_count; ++m) {
    const Method& method = *query.runs.methods[m];
    json.begin_object();
    json.field("method", method.id);
    json.field("label", method.label);
    char name[256];
    std::snprintf(name, sizeof name, "%s-system-%ld.txt", method.id, query.runs.steps);
    json.field("download", name);
    // Widened before the multiplication, as the product can pass the range of long where that has
    // 32 bits; 4 evaluations over 1000 steps make 4000.
    const long long evaluations = static_cast<long long>(method.evaluations) * query.runs.steps;
    text.printf("%s: %ld step%s, %lld right-hand-side evaluation%s", method.label, query.runs.steps,
                query.runs.steps == 1 ? "" : "s", evaluations, evaluations == 1 ? "" : "s");
    // The error is left out where there is no truth or the row's error is not known; the heading
    // then ends with the evaluations.
    const ConvergenceRow& end = data.ends[m];
    if (truth.kind != TruthKind::none && end.known) {
      char error[max_lab_number_text + 1];
      error[format_scientific(end.error, 4, error)] = '\0';
      text.printf("; error at the end %s", error);
    }
    field_from_text(json, "heading");
    run_table(runs[m], picks, query.h, truth, text);
    field_from_text(json, "table");
    json.end_object();
  }
  json.end_array();
}

// Runs every method of the query, keeping the states a view of this size
// shows, and sets up the view's data; false, with the problem written,
// where a run's state stops being finite.
bool prepare(JsonOut& json, PlotSize size) {
  // The picks come first, since each walk keeps only the states they name.
  pick_states(query.runs.steps, samples_for(size), table_blocks, picks);
  for (int m = 0; m < query.runs.method_count; ++m) {
    const TypedRunEnd end = run_system(*query.runs.methods[m], runs[m]);
    // The first run that stops early ends the command: the problem is then the answer, and callers
    // return without adding to it.
    if (!end.complete) {
      char message[400];
      not_finite_text(*query.runs.methods[m], end, message, sizeof message);
      write_lab_problem(json, "system", message);
      return false;
    }
  }
  data.system = &typed_system;
  data.system_t0 = query.t0;
  data.system_t1 = query.t1;
  data.system_h = query.h;
  data.system_start = query.start;
  data.query = query.runs;
  // The truth of an earlier command is dropped here. The zoom never calls prepare_errors, so its
  // plots are drawn with a truth of kind none.
  data.truth = Truth{};
  data.truth.kind = TruthKind::none;
  data.curve_count = 0;
  return true;
}

// The truth of the view's runs, their rows of the study at their own
// count, the study, and the truth at each sampled state.
void prepare_errors(long long reference_budget) {
  // The reference takes the runs' end states to set its goal, so every run must have been walked
  // before this.
  State ends[max_lab_methods];
  for (int m = 0; m < query.runs.method_count; ++m) ends[m] = runs[m].end.y;
  prepare_system_truth(query, typed_system, picks, ends, query.runs.method_count, reference_budget, data.truth);
  const bool errors = data.truth.kind != TruthKind::none;
  for (int m = 0; m < query.runs.method_count; ++m) {
    const Method& method = *query.runs.methods[m];
    data.ends[m] = convergence_row(method, query.runs.steps, query.h, runs[m].end.y, data.truth);
    // The study walks each method again at several counts, work that is skipped when there is no
    // truth to measure against.
    if (errors) system_convergence_series(method, query, typed_system, data.truth, data.series[m]);
  }
  // The truth is looked up at the time made from the step number and h, not at the t the run
  // summed up; whether it is known is kept for each sample.
  for (int i = 0; i < picks.sample_count; ++i)
    data.sample_known[i] = truth_at(data.truth, exact_time(picks.samples[i], query.h), data.sample_truth[i]);
}

}  // namespace

// A bad query or a run that stops being finite is still an answer, written as a problem in the
// JSON, and returns true. False is kept for a view in which some text did not fit its buffer.
bool write_system_view(const char* query_text, PlotSize size, std::FILE* out, long long reference_budget) {
  JsonOut json(out);
  json.begin_object();
  QueryProblem problem;
  if (!parse_system_query(query_text, query, typed_system, problem)) {
    write_lab_problem(json, problem.field, problem.message);
    return true;
  }
  if (!prepare(json, size)) return true;
  cut_short = false;
  text.clear();
  // Static because of its size, three times the longest system text and more, which would weigh on
  // the stack.
  static char link[max_system_query_text];
  format_system_query(query, link);
  json.field("query", link);
  json.field("model", "system");
  // The fields as typed, for the page's controls.
  json.field("system", query.text);
  // Each number text holds at most 63 characters and its NUL, so two of them, the comma and one
  // NUL fit.
  char start[2 * max_system_number + 1];
  std::snprintf(start, sizeof start, "%s,%s", query.y0_text, query.y1_text);
  json.field("start", start);
  json.field("t0", query.t0_text);
  json.field("t1", query.t1_text);
  char steps[32];
  std::snprintf(steps, sizeof steps, "%ld", query.runs.steps);
  json.field("steps", steps);
  json.key("sha");
  json.begin_array();
  for (int m = 0; m < query.runs.method_count; ++m) {
    // An empty hash means that the query gave none for this method, so it gets no entry.
    if (query.runs.sha[m][0] == '\0') continue;
    json.begin_object();
    json.field("method", query.runs.methods[m]->id);
    json.field("sha256", query.runs.sha[m]);
    json.end_object();
  }
  json.end_array();
  char y0[max_number_text + 1];
  char y1[max_number_text + 1];
  char t0[max_number_text + 1];
  char last[max_number_text + 1];
  // Both times are shown because adding a rounded h again and again need not land on t1: ten
  // additions of 0.1 in double give 0.9999999999999999, not 1. Every method adds the same h, so
  // the first run's last t serves for all.
  text.printf("Your system from (%s, %s) at t = %s, %ld step%s to t1 = %s; the last state's t, the running sum of "
              "the steps, is %s.",
              general(query.start[0], y0), general(query.start[1], y1), general(query.t0, t0), query.runs.steps,
              query.runs.steps == 1 ? "" : "s", query.t1_text, general(runs[0].end.t, last));
  field_from_text(json, "about");
  char decimal[max_lab_number_text + 1];
  char bits[max_hex_float_text + 1];
  // The decimal and the hexadecimal text are both made from the h the runs used, not from a new
  // division.
  decimal[format_all_digits(query.h, decimal)] = '\0';
  bits[format_hex_float(query.h, bits)] = '\0';
  text.printf("h = %s (%s in hexadecimal): (t1 − t0) / %ld, one subtraction, then one division", decimal, bits,
              query.runs.steps);
  field_from_text(json, "step");
  // Must come before the truth's sentences, the runs, the study and the plots, all of which read
  // what it fills.
  prepare_errors(reference_budget);
  const bool errors = data.truth.kind != TruthKind::none;
  text.printf("%s.", data.truth.about);
  field_from_text(json, "truth");
  json.field("truth_plain", data.truth.plain);
  write_runs(json, data.truth);
  if (errors) {
    // A typed system has no built-in model, so a zeroed one stands in for the table, with only its
    // interval set.
    LabModel lab{};
    lab.interval = query.t1 - query.t0;
    convergence_table(data.series, query.runs.method_count, lab, text);
    field_from_text(json, "convergence");
  }
  write_stability(json, data, text);
  json.key("plots");
  json.begin_array();
  write_lab_plots(json, data, size);
  json.end_array();
  json.end_object();
  return !cut_short;
}

// Streams the rows while the run is walked, so nothing grows with the step count. Returns 2 for a
// query or method that cannot be used and 1 for a run that stops being finite; the rows written up
// to then stay in the output.
int write_system_trajectory(const char* method_id, const char* query_text, bool progress, std::FILE* out) {
  QueryProblem problem;
  if (!parse_system_query(query_text, query, typed_system, problem)) {
    std::fprintf(stderr, "slopes-lab: %s\n", problem.message);
    return 2;
  }
  const Method* method = nullptr;
  for (int m = 0; m < query.runs.method_count; ++m)
    if (std::strcmp(query.runs.methods[m]->id, method_id) == 0) method = query.runs.methods[m];
  if (method == nullptr) {
    std::fprintf(stderr, "slopes-lab: %s is not one of the query's methods\n", method_id);
    return 2;
  }
  // The start is a row too, so 1000 steps make 1001 rows.
  const long rows = query.runs.steps + 1;
  // Often enough to move a bar, seldom enough to cost nothing.
  const long every = 1L << 15;
  const TypedRunEnd end = walk_typed_run(typed_run(*method), [&](long n, double t, const State& y) {
    char line[max_file_row_text];
    std::fwrite(line, 1, format_file_row(t, y, line), out);
    // Row numbers start at 0, hence n + 1. A run of 100001 rows reports at 32768, 65536 and 98304,
    // and once more at its last row, so the bar always gets to its end.
    if (progress && ((n + 1) % every == 0 || n + 1 == rows)) {
      std::fprintf(stderr, "progress %ld %ld %s: %ld of %ld rows of 1.txt written\n", n + 1, rows, method_id, n + 1,
                   rows);
    }
  });
  if (!end.complete) {
    char message[400];
    not_finite_text(*method, end, message, sizeof message);
    std::fprintf(stderr, "slopes-lab: %s\n", message);
    return 1;
  }
  return 0;
}

// Needs no stored run: each method is walked again up to step n, and only that step's stages are
// written.
bool write_system_step_view(const char* query_text, const char* n_text, PlotSize size, std::FILE* out) {
  JsonOut json(out);
  json.begin_object();
  QueryProblem problem;
  if (!parse_system_query(query_text, query, typed_system, problem)) {
    write_lab_problem(json, problem.field, problem.message);
    return true;
  }
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old value would look like a failure
  // here.
  errno = 0;
  const long n = std::strtol(n_text, &end, 10);
  // An end still at the beginning means no digits, and anything left after them, as in 12x, is
  // refused too. Step n leads from state n to n + 1, so the last step of a run of 1000 is 999.
  if (end == n_text || *end != '\0' || errno != 0 || n < 0 || n >= query.runs.steps) {
    char message[200];
    std::snprintf(message, sizeof message, "n: '%.40s' is not a step of this run: a whole number from 0 to %ld", n_text,
                  query.runs.steps - 1);
    write_lab_problem(json, "n", message);
    return true;
  }
  json.field("n", n_text);
  char steps[32];
  std::snprintf(steps, sizeof steps, "%ld", query.runs.steps);
  json.field("steps", steps);
  json.key("methods");
  json.begin_array();
  for (int m = 0; m < query.runs.method_count; ++m) {
    const Method& method = *query.runs.methods[m];
    static StepStages step;
    // The range of n was checked above, so a false here can only mean that the method has no typed
    // stepper.
    if (!typed_step_stages(typed_run(method), method, n, step)) {
      std::fprintf(stderr, "slopes-lab: %s has no typed stepper\n", method.id);
      return false;
    }
    write_step_method(json, method, step, query.h, nullptr, size);
  }
  json.end_array();
  json.end_object();
  return true;
}

// Checks the query, the plot's id and both window texts before any run is walked, as these are the
// cheap refusals. The moved window then decides whether the runs walked for the whole plot will do
// or a second walk is needed.
bool write_system_zoom(const char* query_text, const char* id, const char* window_text, const char* move_text,
                       PlotSize size, std::FILE* out) {
  JsonOut json(out);
  json.begin_object();
  QueryProblem problem;
  if (!parse_system_query(query_text, query, typed_system, problem)) {
    write_lab_problem(json, problem.field, problem.message);
    return true;
  }
  if (!zoomable_plot(id)) {
    write_lab_problem(json, "zoom", "zoom: only the phase plane and y0 and y1 against t zoom");
    return true;
  }
  WindowProblem wrong;
  bool whole = false;
  PlotWindow from;
  WindowMove move;
  if (!parse_plot_window(window_text, whole, from, wrong) || !parse_window_move(move_text, move, wrong)) {
    write_lab_problem(json, "zoom", wrong.message);
    return true;
  }
  // The same states as the view's, so that the whole window is its plot.
  if (!prepare(json, size)) return true;
  bool one_scale;
  PlotWindow whole_window;
  // The whole window is read from the runs just walked, so it comes after prepare and before the
  // picks are replaced below. It also settles one_scale, which the move and the drawing must
  // share.
  whole_plot_window(data, size, id, whole_window, one_scale);
  PlotWindow to;
  // A request for the whole plot moves from the window just computed, as its text gave no edges to
  // start from.
  if (!move_plot_window(whole ? whole_window : from, move, frame_pixels(size), one_scale, to, wrong)) {
    write_lab_problem(json, "zoom", wrong.message);
    return true;
  }
  // A zoomed plot is drawn from states of its own, as the models' are
  // (lab_view.hpp): on the phase plane as many as the lab keeps, over the
  // whole run; against t, one a pixel of the part of the run the window's
  // t spans, a step beyond it each way, state n at about t0 + n h.
  const bool is_whole = to.x_lo == whole_window.x_lo && to.x_hi == whole_window.x_hi &&
                        to.y_lo == whole_window.y_lo && to.y_hi == whole_window.y_hi;
  // The edges are compared exactly. Where all four agree the states already kept are used, and the
  // plot writer gets a null window.
  if (!is_whole) {
    const long steps = query.runs.steps;
    long from_n = 0;
    long to_n = steps;
    int count = max_samples;
    if (std::strcmp(id, "phase") != 0) {
      count = samples_for(size);
      // With t0 = 0, h = 0.01 and a window from 1.005 to 2.005, the quotients 100.5 and 200.5
      // become 100 - 2 = 98 and 201 + 2 = 203. The margin keeps the line running on past both
      // edges.
      const double first = std::floor((to.x_lo - query.t0) / query.h) - 2;
      const double last = std::ceil((to.x_hi - query.t0) / query.h) + 2;
      // Limited while still a double, as converting a value beyond long's range is undefined and a
      // window far from the run can give one.
      from_n = first <= 0 ? 0 : first >= static_cast<double>(steps) ? steps : static_cast<long>(first);
      // Never below from_n: a window wholly before t0 gives 0 to 0, and one wholly after the run
      // gives steps to steps.
      to_n = last <= static_cast<double>(from_n) ? from_n
             : last >= static_cast<double>(steps) ? steps
                                                  : static_cast<long>(last);
    }
    // This replaces the picks the first walk used, so every run has to be walked again before
    // anything is drawn from them.
    pick_states_between(steps, from_n, to_n, count, table_blocks, picks);
    for (int m = 0; m < query.runs.method_count; ++m) run_system(*query.runs.methods[m], runs[m]);
  }
  json.key("plot");
  write_zoomed_plot(json, data, size, id, is_whole ? nullptr : &to, one_scale);
  json.end_object();
  return true;
}

// Holds the computed reference against the truth of a built-in model that should be the same
// system. Returns 2 if the query or the model cannot be used, 1 if a run, either truth or the
// comparison fails, and 0 if they agree.
int check_system_reference(const char* query_text, const char* model_id, const char* references, std::FILE* out) {
  QueryProblem problem;
  if (!parse_system_query(query_text, query, typed_system, problem)) {
    std::fprintf(stderr, "slopes-lab: %s\n", problem.message);
    return 2;
  }
  ModelEntry entry{};
  if (!program_list.find_model(model_id, entry)) {
    std::fprintf(stderr, "slopes-lab: no model %s\n", model_id);
    return 2;
  }
  pick_states(query.runs.steps, max_samples, table_blocks, picks);
  for (int m = 0; m < query.runs.method_count; ++m) {
    // Walks the runs directly rather than through prepare, as the messages here go to the error
    // stream and not into JSON.
    if (!run_system(*query.runs.methods[m], runs[m]).complete) {
      std::fprintf(stderr, "slopes-lab: %s's state is not finite\n", query.runs.methods[m]->label);
      return 1;
    }
  }
  prepare_errors(default_reference_budget);
  const Truth& computed = data.truth;
  // A reference that missed its goal is refused, since its own level difference is the yardstick
  // of the comparison below.
  if (computed.kind != TruthKind::computed || !computed.computed->reached) {
    std::fprintf(stderr, "slopes-lab: %s\n", computed.about);
    return 1;
  }
  static Truth model;
  prepare_truth(*entry.model, query.start, lab_model(*entry.model).interval, references, model);
  if (model.kind == TruthKind::none) {
    std::fprintf(stderr, "slopes-lab: %s\n", model.about);
    return 1;
  }
  const ComputedReference& reference = *computed.computed;
  double largest = 0;
  int compared = 0;
  for (int i = 0; i < reference.node_count; ++i) {
    const DoubleDouble t = exact_time(reference.nodes[i], query.h);
    DoubleDouble ours[N];
    DoubleDouble theirs[N];
    // A node where either truth is unknown is passed over here, but the final test on the count
    // turns any such gap into a failure.
    if (!truth_at(computed, t, ours) || !truth_at(model, t, theirs)) continue;
    double sum = 0;
    for (std::size_t k = 0; k < N; ++k) {
      const DoubleDouble d = ours[k] - theirs[k];
      // The difference is taken in double-double, where the leading digits cancel, and only then
      // rounded to double. Components off by 3e-12 and 4e-12 give a distance of 5e-12.
      sum = sum + (d.hi + d.lo) * (d.hi + d.lo);
    }
    largest = std::fmax(largest, std::sqrt(sum));
    ++compared;
  }
  char within[max_lab_number_text + 1];
  char difference[max_lab_number_text + 1];
  within[format_scientific(largest, 2, within)] = '\0';
  difference[format_scientific(reference.difference, 2, difference)] = '\0';
  std::fprintf(out, "the lab's reference of %ld steps is within %s of the %s's truth at %d states; its two finest "
               "levels differ by %s\n",
               reference.level_steps[reference.level_count - 1], within, entry.model->label, compared, difference);
  // Written as a negated comparison so that a level difference that is NaN fails as well, which a
  // plain greater-than would let pass.
  if (compared != reference.node_count || !(largest <= reference.difference)) {
    std::fprintf(stderr, "slopes-lab: the reference is farther from the truth than its levels from each other, "
                 "or the truth is not known at every state\n");
    return 1;
  }
  return 0;
}
