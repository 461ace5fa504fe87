/*
 * Turns a lab query or a program name into output on a FILE: a JSON view with texts and plots, one
 * zoomed plot, or a plain table. A request is parsed, its experiments are run into the file-wide
 * `data`, the truth is evaluated at the kept states, and only then do the writers read `data`.
 * Texts are built in the shared `text` buffer and moved into the JSON one field at a time. As
 * `data`, `text` and `cut_short` are shared by the views, one view must be finished before the
 * next begins.
 */
#include "lab_view.hpp"

#include <cmath>
#include <cstring>

#include "harness/number_format.hpp"
#include "lab_model.hpp"
#include "lab_plots.hpp"
#include "lab_run.hpp"
#include "lab_view_data.hpp"
#include "model_truth.hpp"
#include "plot_window.hpp"
#include "number_texts.hpp"
#include "program_texts.hpp"
#include "run_table.hpp"
#include "stability_view.hpp"
#include "tools/experiment.hpp"
#include "tools/hex_float.hpp"
#include "tools/program_list.hpp"

namespace {

// The one view a command makes, and the text being written.
LabViewData data;
// One buffer serves the texts in turn, so a text must be handed on or cleared before the next one
// is begun.
TextBuffer text;

// Returns `out` so that the call can stand as a printf argument. Two numbers in one printf need
// two buffers, since the pointers are read only once all arguments are evaluated. The extra byte
// in the array type holds the terminator, which the formatter's returned length places.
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
  // The comparison is exact on purpose: the power of two is claimed only when h has the very bits
  // of the lab's own step scaled by it. Any other h gets the wording of the last branch.
  if (count_power(lab, steps, power) && h == std::ldexp(lab.plan.h, -power)) {
    if (power == 0) {
      text.printf("%s's own step, for its own %ld steps", lab.owner, steps);
    } else {
      // The sign of `power` picks the words. With power 3, h is the own step divided by 2^3 = 8;
      // with power -2 it is the own step multiplied by 2^2 = 4. The exponent is made positive
      // first, since shifting by a negative count is undefined.
      text.printf("%s's step, %s, %s 2^%d = %ld, exact in binary", lab.owner, all_digits(lab.plan.h, own),
                  power > 0 ? "divided by" : "multiplied by", power > 0 ? power : -power,
                  1L << (power > 0 ? power : -power));
    }
  } else {
    text.printf("the model's interval divided by %ld, computed as %s computes its own step from its %ld", steps,
                lab.owner, lab.own_steps);
  }
}

// Reads the end time of the first run, so the runs must be done before this is called.
void about_text(const LabModel& lab, long steps) {
  char y0[max_number_text + 1];
  char y1[max_number_text + 1];
  char end[max_number_text + 1];
  text.printf("The %s from (%s, %s) at t = 0, %ld step%s; the last state's t, the running sum of the steps, is %s.",
              lab.model->label, general(lab.plan.y_init[0], y0), general(lab.plan.y_init[1], y1), steps,
              steps == 1 ? "" : "s", general(data.runs[0].end.t, end));
}

// Writes one line on a run, without a final full stop. At most one remark follows the counts:
// divergence comes first, then an error that is not finite, then the error itself. With `errors`
// false, or an end whose truth is not known, a run that did not overflow gets no remark.
void run_heading(const Method& method, const ConvergenceRow& end, const LabRun& run, bool errors) {
  text.printf("%s: %ld step%s, %lld right-hand-side evaluation%s", method.label, end.steps, end.steps == 1 ? "" : "s",
              end.evaluations, end.evaluations == 1 ? "" : "s");
  // A step number of 0 stands for no overflow.
  if (run.overflow.n != 0) {
    char t[max_number_text + 1];
    text.printf("; it diverged: its state overflowed at step %ld, t = %s", run.overflow.n, general(run.overflow.t, t));
  } else if (errors && end.known && !std::isfinite(end.error)) {
    text.append("; its error at the end is too large for a double");
  } else if (errors && end.known) {
    char error[max_lab_number_text + 1];
    error[format_scientific(end.error, 4, error)] = '\0';
    text.printf("; error at the end %s", error);
  }
}

// The truth at each sampled state, and along the run at as many evenly
// spaced times; with `from` and `to`, at times from from h to to h only.
void prepare_curves(double h, int count, long from = 0, long to = -1) {
  // Needs `data.truth`, `data.picks` and, with `to` left negative, `data.query` to be set already.
  // `count` must be at least 2, because the spacing divides by count - 1.
  const Truth& truth = data.truth;
  // Times come from the step number and h, not from the t the run summed up. sample_known keeps,
  // under the same index as the sample, whether a truth was found for it.
  for (int i = 0; i < data.picks.sample_count; ++i)
    data.sample_known[i] = truth_at(truth, exact_time(data.picks.samples[i], h), data.sample_truth[i]);
  data.curve_count = 0;
  const DoubleDouble end = exact_time(to < 0 ? data.query.steps : to, h);
  const DoubleDouble start = exact_time(from, h);
  for (int i = 0; i < count; ++i) {
    // Both ends are included: from 0 to 100 steps with count 5, the times are those of steps 0,
    // 25, 50, 75 and 100. A start at 0 needs neither the subtraction nor the addition, so it goes
    // without them.
    const DoubleDouble t = from == 0 ? (end * static_cast<double>(i)) / static_cast<double>(count - 1)
                                     : start + ((end - start) * static_cast<double>(i)) / static_cast<double>(count - 1);
    DoubleDouble y[N];
    // A time without a known truth is left out and the later points close up, so curve_count may
    // be less than `count` and an index into the curve is not i.
    if (!truth_at(truth, t, y)) continue;
    data.curve_time[data.curve_count] = t.hi + t.lo;
    data.curve[data.curve_count] = {y[0].hi + y[0].lo, y[1].hi + y[1].lo};
    ++data.curve_count;
  }
}

// The states a plot of this size is drawn from: no line of a plot has more
// points than the frame has pixels across, and every line has two.
int samples_for(PlotSize size) {
  const int samples = frame_width(size) < max_samples ? frame_width(size) : max_samples;
  // The floor of 2 also keeps prepare_curves from dividing by count - 1 = 0.
  return samples < 2 ? 2 : samples;
}

// Runs the query's experiments, keeping `samples` states of each for the
// plots. A query that parse_lab_query accepted names methods, a model and
// a count that make_experiment takes; should they ever part, this says why.
const char* prepare(const LabQuery& query, int samples, const char* references) {
  // The order matters: the truth needs the lab's start and interval, the picks need its block
  // count, and each run needs the picks. Returns null when all went well. Otherwise `data` is
  // filled only up to the method that failed, and must not be shown.
  data.query = query;
  data.lab = lab_model(*query.model);
  prepare_truth(*query.model, data.lab.plan.y_init, data.lab.interval, references, data.truth);
  // One set of picks serves all the methods, so index i of a sample or row means the same step in
  // every run.
  pick_states(query.steps, samples, data.lab.plan.block_count, data.picks);
  for (int m = 0; m < query.method_count; ++m) {
    Experiment& experiment = data.experiments[m];
    if (const char* why = make_experiment(query.methods[m]->id, query.model->id, query.steps, experiment)) return why;
    run_lab(experiment, data.picks, data.runs[m]);
    // Must follow run_lab, as it measures the end state that the run has just left.
    data.ends[m] = convergence_row(*query.methods[m], query.steps, experiment.plan.h, data.runs[m].end.y, data.truth);
  }
  return nullptr;
}

// Worth calling only when a truth exists; it needs the query, the lab and the truth in `data`, but
// none of the runs.
void prepare_series() {
  for (int m = 0; m < data.query.method_count; ++m)
    convergence_series(*data.query.methods[m], data.lab, data.truth, data.series[m]);
}

// What the errors are measured against, and where that is not known
// among the states shown: a count whose times leave the reference's nodes.
void truth_text(double h) {
  // Relies on prepare_curves having filled sample_known for the current picks. The table rows have
  // no such flags, so their truth is asked for here.
  const Truth& truth = data.truth;
  text.append(truth.about);
  if (truth.kind == TruthKind::none) return;
  int unknown = 0;
  // Starts at infinity so that the first unknown state with a finite t replaces it. Samples and
  // rows are searched one after the other, so the minimum over both gives the earliest time.
  double first = INFINITY;
  for (int i = 0; i < data.picks.sample_count; ++i) {
    if (data.sample_known[i]) continue;
    ++unknown;
    if (data.runs[0].samples[i].t < first) first = data.runs[0].samples[i].t;
  }
  DoubleDouble exact[N];
  for (int i = 0; i < data.picks.row_count; ++i) {
    if (truth_at(truth, exact_time(data.picks.rows[i], h), exact)) continue;
    ++unknown;
    if (data.runs[0].rows[i].t < first) first = data.runs[0].rows[i].t;
  }
  if (unknown == 0) {
    if (data.query.steps == 1) {
      text.append(". It is known at every state shown of this 1 step.");
    } else {
      text.printf(". It is known at every state shown of these %ld steps.", data.query.steps);
    }
    return;
  }
  char from[max_number_text + 1];
  text.printf(". It is not known at %d of the states shown, from t = %s on: their errors are left out.", unknown,
              general(first, from));
}

// A text that did not fit its buffer; the command then fails, saying so.
bool cut_short = false;

// Moves the finished text into the JSON under `name` and leaves the buffer empty for the next one.
// A text that overflowed is still written, so that the JSON keeps its shape; cut_short remembers
// it until the end of the view, where it makes the result false.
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

// The link's hashes, checked and in lower case, to hold the runs against.
void write_link_hashes(JsonOut& json) {
  json.key("sha");
  json.begin_array();
  for (int m = 0; m < data.query.method_count; ++m) {
    // An empty string means that the link gave no hash for this method. The array is written even
    // when no method has one.
    if (data.query.sha[m][0] == '\0') continue;
    json.begin_object();
    json.field("method", data.query.methods[m]->id);
    json.field("sha256", data.query.sha[m]);
    json.end_object();
  }
  json.end_array();
}

// Expects `text` to be empty on entry. Heading and table share it, so each is moved into its field
// before the next is begun.
void write_runs(JsonOut& json, bool errors) {
  json.key("runs");
  json.begin_array();
  for (int m = 0; m < data.query.method_count; ++m) {
    const Method& method = *data.query.methods[m];
    json.begin_object();
    json.field("method", method.id);
    json.field("label", method.label);
    char name[256];
    // A method id `euler`, a model id `rotation` and 600 steps would give euler-rotation-600.txt.
    std::snprintf(name, sizeof name, "%s-%s-%ld.txt", method.id, data.query.model->id, data.query.steps);
    json.field("download", name);
    run_heading(method, data.ends[m], data.runs[m], errors);
    field_from_text(json, "heading");
    run_table(data.runs[m], data.picks, data.experiments[m].plan.h, data.truth, text);
    field_from_text(json, "table");
    json.end_object();
  }
  json.end_array();
}

}  // namespace

// Closes two objects: the problem's own and the one the caller opened around it. The caller must
// therefore have its outer object open, and must write nothing more after this.
void write_lab_problem(JsonOut& json, const char* field, const char* message) {
  json.key("problem");
  json.begin_object();
  json.field("field", field);
  json.field("message", message);
  json.end_object();
  json.end_object();
}

// A query that cannot be shown is still answered, with a problem object and true. False means only
// that some text did not fit its buffer.
bool write_lab_view(const char* query_text, PlotSize size, const char* references, std::FILE* out) {
  JsonOut json(out);
  LabQuery query;
  QueryProblem problem;
  // Opened before the query is parsed, because write_lab_problem closes it.
  json.begin_object();
  if (!parse_lab_query(query_text, query, problem)) {
    write_lab_problem(json, problem.field, problem.message);
    return true;
  }
  const int samples = samples_for(size);
  if (const char* why = prepare(query, samples, references)) {
    write_lab_problem(json, "link", why);
    return true;
  }
  // Both outlive a call, so what an earlier view left in them is dropped here.
  cut_short = false;
  text.clear();
  // The first experiment's h speaks for the whole view: each experiment is made from the same
  // model and step count.
  const double h = data.experiments[0].plan.h;
  const bool errors = data.truth.kind != TruthKind::none;
  if (errors) prepare_series();
  // Must come before truth_text and the plots, as it fills sample_known and the true curve.
  prepare_curves(h, samples);
  // The link is built anew from the parsed query instead of repeating query_text as it came.
  char link[max_query_text];
  format_lab_query(query, link);
  json.field("query", link);
  json.field("model", query.model->id);
  char steps[32];
  std::snprintf(steps, sizeof steps, "%ld", query.steps);
  json.field("steps", steps);
  write_link_hashes(json);
  about_text(data.lab, query.steps);
  field_from_text(json, "about");
  step_text(data.lab, query.steps, h);
  field_from_text(json, "step");
  truth_text(h);
  field_from_text(json, "truth");
  json.field("truth_plain", data.truth.plain);
  write_runs(json, errors);
  // Without a truth the series were not prepared, so the field is absent rather than empty.
  if (errors) {
    convergence_table(data.series, query.method_count, data.lab, text);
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

// Checks the query, the plot's id, the window and the move in that order, and answers the first
// problem found. The runs are made once as for the whole view, to learn the whole window, and a
// second time only if the moved window differs from it.
bool write_zoomed_view(const char* query_text, const char* id, const char* window_text, const char* move_text,
                       PlotSize size, const char* references, std::FILE* out) {
  JsonOut json(out);
  LabQuery query;
  QueryProblem problem;
  json.begin_object();
  if (!parse_lab_query(query_text, query, problem)) {
    write_lab_problem(json, problem.field, problem.message);
    return true;
  }
  WindowProblem wrong;
  if (!zoomable_plot(id)) {
    write_lab_problem(json, "zoom", "zoom: only the phase plane and y0 and y1 against t zoom");
    return true;
  }
  bool whole = false;
  PlotWindow from;
  WindowMove move;
  if (!parse_plot_window(window_text, whole, from, wrong) || !parse_window_move(move_text, move, wrong)) {
    write_lab_problem(json, "zoom", wrong.message);
    return true;
  }
  // The same states as the view's, so that the whole window is its plot.
  const int samples = samples_for(size);
  if (const char* why = prepare(query, samples, references)) {
    write_lab_problem(json, "link", why);
    return true;
  }
  prepare_curves(data.experiments[0].plan.h, samples);
  bool one_scale;
  PlotWindow whole_window;
  whole_plot_window(data, size, id, whole_window, one_scale);
  PlotWindow to;
  // When window_text asked for the whole plot, the move starts from the window just computed and
  // `from` is not used.
  if (!move_plot_window(whole ? whole_window : from, move, frame_pixels(size), one_scale, to, wrong)) {
    write_lab_problem(json, "zoom", wrong.message);
    return true;
  }
  // The whole window is the view's own plot, byte for byte; a zoomed one
  // is drawn from states of its own: on the phase plane as many as the
  // lab keeps, over the whole run; against t, one a pixel of the part of
  // the run the window's t spans, a step beyond it each way.
  const bool is_whole = to.x_lo == whole_window.x_lo && to.x_hi == whole_window.x_hi &&
                        to.y_lo == whole_window.y_lo && to.y_hi == whole_window.y_hi;
  if (!is_whole) {
    const double h = data.experiments[0].plan.h;
    long from_n = 0;
    long to_n = query.steps;
    int count = max_samples;
    if (std::strcmp(id, "phase") != 0) {
      count = samples;
      // Two steps are added beyond the rounded edges. With h = 0.5 and a window from 3.2 to 4.9,
      // 6.4 is floored to 6 and gives step 4, while 9.8 is raised to 10 and gives step 12.
      const double first = std::floor(to.x_lo / h) - 2;
      const double last = std::ceil(to.x_hi / h) + 2;
      // The bounds are tested as doubles before the cast, since converting a double outside the
      // range of long is undefined. A window that begins before t = 0 starts at step 0, and one
      // beyond the run starts at its last step.
      from_n = first <= 0 ? 0 : first >= static_cast<double>(query.steps) ? query.steps : static_cast<long>(first);
      // Never falls below from_n: a window wholly before the start gives 0 for both, and the range
      // is then a single step.
      to_n = last <= static_cast<double>(from_n) ? from_n
             : last >= static_cast<double>(query.steps) ? query.steps
                                                        : static_cast<long>(last);
    }
    // New picks make the kept samples and the curve stale, so the runs and prepare_curves must
    // both be repeated after this. The experiments themselves have not changed and are used again.
    pick_states_between(query.steps, from_n, to_n, count, data.lab.plan.block_count, data.picks);
    for (int m = 0; m < query.method_count; ++m) run_lab(data.experiments[m], data.picks, data.runs[m]);
    prepare_curves(h, count, from_n, to_n);
  }
  json.key("plot");
  // A null window asks for the whole plot; otherwise `to` is the part to be drawn.
  write_zoomed_plot(json, data, size, id, is_whole ? nullptr : &to, one_scale);
  json.end_object();
  return true;
}

// Builds a link's query text from its arguments, so that they pass the same parser as a link.
// Problems go to stderr and leave `out` untouched.
bool write_run_table(const char* method, const char* model, long steps, const char* references, std::FILE* out) {
  char query_text[max_query_text];
  std::snprintf(query_text, sizeof query_text, "model=%s&methods=%s&steps=%ld", model, method, steps);
  LabQuery query;
  QueryProblem problem;
  if (!parse_lab_query(query_text, query, problem)) {
    std::fprintf(stderr, "slopes-lab: %s\n", problem.message);
    return false;
  }
  // No plot is drawn here, so the smallest sample count that samples_for allows will do.
  if (const char* why = prepare(query, 2, references)) {
    std::fprintf(stderr, "slopes-lab: %s\n", why);
    return false;
  }
  text.clear();
  run_table(data.runs[0], data.picks, data.experiments[0].plan.h, data.truth, text);
  std::fwrite(text.text(), 1, text.length(), out);
  // What fitted has been written even when this is false; the result tells the caller that the
  // table is incomplete.
  return !text.overflowed();
}

// Takes a query already parsed and does not call prepare, so the picks and runs in `data` are not
// renewed here. A model without a truth has no errors to tabulate: the reason goes to stderr and
// nothing to `out`.
bool write_convergence_table(const LabQuery& query, const char* references, std::FILE* out) {
  data.query = query;
  data.lab = lab_model(*query.model);
  prepare_truth(*query.model, data.lab.plan.y_init, data.lab.interval, references, data.truth);
  if (data.truth.kind == TruthKind::none) {
    std::fprintf(stderr, "slopes-lab: %s\n", data.truth.about);
    return false;
  }
  prepare_series();
  text.clear();
  convergence_table(data.series, query.method_count, data.lab, text);
  std::fwrite(text.text(), 1, text.length(), out);
  return !text.overflowed();
}

namespace {

// "Explicit Euler, one slope per step, taken at its start: the rotation
// y0' = −y1, y1' = y0."
void program_about(const Program& program) {
  // Either lookup may come back null: without method words their clause is dropped, and without
  // model words the model's label takes their place.
  const MethodWords* method = method_words(program.method->id);
  const ModelWords* model = model_words(program.model->id);
  const char* label = program.method->label;
  // Raises only a first letter from a to z, so "explicit Euler" becomes "Explicit Euler". For an
  // empty label, `first` is empty too, and the test in the printf keeps label + 1 from pointing
  // past the terminator.
  char first[2] = {label[0] >= 'a' && label[0] <= 'z' ? static_cast<char>(label[0] - 'a' + 'A') : label[0], '\0'};
  text.printf("%s%s", first, label[0] == '\0' ? "" : label + 1);
  if (method != nullptr) text.printf(", %s", method->about);
  text.printf(": %s.", model != nullptr ? model->about : program.model->label);
}

// "From (10000, 0) at t = 0, 600 steps of h = 0.010471975511965976 to
// t = 6.28318531; the exact solution is the circle of radius 10000."
void program_plan(const RunPlan& plan, long steps, const LabState& end, bool circle) {
  char y0[max_number_text + 1];
  char y1[max_number_text + 1];
  char h[max_lab_number_text + 1];
  char t[max_number_text + 1];
  text.printf("From (%s, %s) at t = 0, %ld step%s of h = %s to t = %s", general(plan.y_init[0], y0),
              general(plan.y_init[1], y1), steps, steps == 1 ? "" : "s", all_digits(plan.h, h), general(end.t, t));
  if (circle) {
    // The radius is the distance of the start from the origin: (10000, 0) gives 10000.
    const double radius = std::sqrt(plan.y_init[0] * plan.y_init[0] + plan.y_init[1] * plan.y_init[1]);
    char r[max_number_text + 1];
    text.printf("; the exact solution is the circle of radius %s", general(radius, r));
  }
  text.append(".");
}

// The banner "Programma C++ PROSTOI METOD EILERA " in English.
void program_banner(const Program& program, const RunPlan& plan) {
  // The banner's trailing spaces are dropped by shortening the length, not by changing the string.
  // Testing length > 0 first keeps length - 1 from wrapping round on a banner that is empty or all
  // spaces.
  std::size_t length = std::strlen(plan.banner);
  while (length > 0 && plan.banner[length - 1] == ' ') --length;
  text.append("The banner \"");
  text.append(plan.banner, length);
  text.append("\" is Russian in Latin letters");
  const MethodWords* method = method_words(program.method->id);
  if (method != nullptr) text.printf(": it says \"%s\"", method->banner_meaning);
  text.append(".");
}

}  // namespace

// Does by hand what prepare does for a query, because the experiment must carry the program's own
// plan. The convergence rows and series are not filled on this path. An unknown name writes
// nothing to `out` and returns false.
bool write_program_view(const char* name, PlotSize size, const char* references, std::FILE* out) {
  const Program* program = program_list.find(name);
  if (program == nullptr) {
    std::fprintf(stderr, "slopes-lab: no program named %s\n", name);
    return false;
  }
  const RunPlan plan = program->plan();
  // Widened to long before multiplying, so the product is formed in long: 60 steps in each of 10
  // blocks give 600.
  const long steps = static_cast<long>(plan.steps_per_block) * plan.block_count;
  LabQuery& query = data.query;
  // Reset first, so that hashes and methods of an earlier query do not linger. It has to be filled
  // in even without a link, since prepare_curves takes its default end from data.query.steps.
  query = LabQuery{};
  query.model = program->model;
  query.method_count = 1;
  query.methods[0] = program->method;
  query.steps = steps;
  data.lab = lab_model(*program->model);
  prepare_truth(*program->model, plan.y_init, data.lab.interval, references, data.truth);
  const int samples = samples_for(size);
  pick_states(steps, samples, plan.block_count, data.picks);
  // The program's own plan, not the model's first program's.
  data.experiments[0] = Experiment{program->method, program->model, steps, plan};
  run_lab(data.experiments[0], data.picks, data.runs[0]);
  prepare_curves(plan.h, samples);

  cut_short = false;
  text.clear();
  JsonOut json(out);
  json.begin_object();
  json.field("name", program->name);
  json.field("method", program->method->id);
  json.field("model", program->model->id);
  program_about(*program);
  field_from_text(json, "about");
  const ModelWords* model = model_words(program->model->id);
  // The end state comes from the run above. A model without words is treated as having no circle.
  program_plan(plan, steps, data.runs[0].end, model != nullptr && model->circle);
  field_from_text(json, "plan");
  program_banner(*program, plan);
  field_from_text(json, "banner");
  char download[256];
  std::snprintf(download, sizeof download, "%s-1.txt", program->name);
  json.field("download", download);
  json.key("plots");
  json.begin_array();
  write_program_plots(json, data, size);
  json.end_array();
  json.end_object();
  return !cut_short;
}
