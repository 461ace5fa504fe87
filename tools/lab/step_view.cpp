/*
 * Writes one step of each chosen method's run as a JSON object. write_step_view parses the query,
 * checks n against its step count and prepares the model's exact solution; then, for each method,
 * it builds the experiment, takes the step's stages and hands them to write_step_method. Values go
 * out twice, in short digits to read and in hexadecimal floats that keep the bits. The query has
 * to be parsed before n is, because the valid range of n depends on the query's steps.
 */
#include "step_view.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "harness/number_format.hpp"
#include "json_out.hpp"
#include "lab_model.hpp"
#include "lab_plots.hpp"
#include "lab_query.hpp"
#include "lab_run.hpp"
#include "lab_view.hpp"
#include "model_truth.hpp"
#include "tools/experiment.hpp"
#include "tools/hex_float.hpp"
#include "tools/step_stages.hpp"

namespace {

// "(10000, 104.719755)": a pair in the programs' console digits.
void pair_text(double a, double b, char* out, std::size_t size) {
  char x[max_number_text + 1];
  char y[max_number_text + 1];
  x[format_general(a, x)] = '\0';
  y[format_general(b, y)] = '\0';
  std::snprintf(out, size, "(%s, %s)", x, y);
}

void number_field(JsonOut& json, const char* name, double value) {
  char text[max_number_text + 1];
  text[format_general(value, text)] = '\0';
  json.field(name, text);
}

// "0x1.3880000000000p+13,0x0.0000000000000p+0": values in hexadecimal floats.
void hex_field(JsonOut& json, const char* name, std::initializer_list<double> values) {
  // Room for four values, each with a comma or a spare byte; the calls here pass at most three. No
  // terminator is added, since the length goes to json.string.
  char text[4 * (max_hex_float_text + 1)];
  std::size_t at = 0;
  for (const double value : values) {
    if (at != 0) text[at++] = ',';
    at += format_hex_float(value, text + at);
  }
  json.key(name);
  json.string(text, at);
}

// "NAME": {"t", "y"} in the programs' digits and "NAME_hex": "t,y0,y1".
void state_fields(JsonOut& json, const char* name, double t, const State& y) {
  char text[2 * max_number_text + 8];
  json.key(name);
  json.begin_object();
  number_field(json, "t", t);
  pair_text(y[0], y[1], text, sizeof text);
  json.field("y", text);
  json.end_object();
  char hex_name[32];
  std::snprintf(hex_name, sizeof hex_name, "%s_hex", name);
  hex_field(json, hex_name, {t, y[0], y[1]});
}


}  // namespace

// h must be the nonzero step the stages were taken with, as the combined slope is divided by it. A
// null exact leaves out the "exact" field and is passed on to the plot as null.
void write_step_method(JsonOut& json, const Method& method, const StepStages& step, double h, const State* exact,
                     PlotSize size) {
  json.begin_object();
  json.field("method", method.id);
  json.field("label", method.label);
  json.field("weights", method.stage_weights);
  char text[2 * max_number_text + 8];
  state_fields(json, "start", step.t, step.y);
  json.key("stages");
  json.begin_array();
  // The list stops at max_stages even where count is larger, which bounds the loop's index.
  const int count = step.count < max_stages ? step.count : max_stages;
  for (int i = 0; i < count; ++i) {
    const Stage& stage = step.stages[i];
    json.begin_object();
    number_field(json, "t", stage.t);
    pair_text(stage.y[0], stage.y[1], text, sizeof text);
    json.field("point", text);
    pair_text(stage.slope[0], stage.slope[1], text, sizeof text);
    json.field("slope", text);
    hex_field(json, "t_hex", {stage.t});
    hex_field(json, "point_hex", {stage.y[0], stage.y[1]});
    hex_field(json, "slope_hex", {stage.slope[0], stage.slope[1]});
    json.end_object();
  }
  json.end_array();
  state_fields(json, "next", step.next_t, step.next);
  // The step's own slope, the weighted mean of the stages' as the step
  // took it: (y(n+1) - y(n)) / h.
  const State combined = {(step.next[0] - step.y[0]) / h, (step.next[1] - step.y[1]) / h};
  pair_text(combined[0], combined[1], text, sizeof text);
  json.field("combined", text);
  if (exact != nullptr) {
    pair_text((*exact)[0], (*exact)[1], text, sizeof text);
    json.field("exact", text);
  }
  json.key("plot");
  write_step_plot(json, step, method, h, exact, size);
  json.end_object();
}


// A bad query or a bad n is still an answer: it is written as a problem and the result is true.
// False means that an experiment could not be made, with the reason on stderr.
bool write_step_view(const char* query_text, const char* n_text, PlotSize size, const char* references,
                     std::FILE* out) {
  JsonOut json(out);
  json.begin_object();
  LabQuery query;
  QueryProblem problem;
  if (!parse_lab_query(query_text, query, problem)) {
    write_lab_problem(json, problem.field, problem.message);
    std::fputc('\n', out);
    return true;
  }
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an older error would otherwise reject a
  // good n.
  errno = 0;
  const long n = std::strtol(n_text, &end, 10);
  char message[200];
  // Rejects text with no digits, trailing characters, overflow and steps outside the run. With 10
  // steps, n = 9 passes, as the step from state 9 to state 10, and n = 10 does not.
  if (end == n_text || *end != '\0' || errno != 0 || n < 0 || n >= query.steps) {
    std::snprintf(message, sizeof message, "n: '%.40s' is not a step of this run: a whole number from 0 to %ld", n_text,
                  query.steps - 1);
    write_lab_problem(json, "n", message);
    std::fputc('\n', out);
    return true;
  }
  const LabModel lab = lab_model(*query.model);
  Truth truth;
  prepare_truth(*query.model, lab.plan.y_init, lab.interval, references, truth);
  json.field("n", n_text);
  char steps[32];
  std::snprintf(steps, sizeof steps, "%ld", query.steps);
  json.field("steps", steps);
  json.key("methods");
  json.begin_array();
  for (int m = 0; m < query.method_count; ++m) {
    const Method& method = *query.methods[m];
    Experiment experiment;
    if (const char* why = make_experiment(method.id, query.model->id, query.steps, experiment)) {
      std::fprintf(stderr, "slopes-lab: %s\n", why);
      return false;
    }
    // One static object, off the stack, serves each method in turn, so its stages must be written
    // out before the next pass refills it.
    static StepStages step;
    step_stages(experiment, n, step);
    // The exact state n + 1 where the solution is known exactly (the
    // circle), at the exact time (n + 1) h.
    DoubleDouble exact[N];
    State exact_state;
    // The test of kind comes first, so truth_at is asked only about exact solutions. Where either
    // part fails, exact_state stays unset, and the call below passes null in its place.
    const bool exactly = truth.kind == TruthKind::exact &&
                         truth_at(truth, exact_time(n + 1, experiment.plan.h), exact);
    if (exactly) exact_state = {exact[0].hi + exact[0].lo, exact[1].hi + exact[1].lo};
    write_step_method(json, method, step, experiment.plan.h, exactly ? &exact_state : nullptr, size);
  }
  json.end_array();
  json.end_object();
  std::fputc('\n', out);
  return true;
}
