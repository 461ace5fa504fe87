// slopes-lab: the lab of the page, natively and as the WebAssembly module
// the page runs in a worker. Every number and text the lab shows comes
// from here.
//
//   slopes-lab [--references DIR] COMMAND ...
//   choices                       the page's choices as JSON: models, with
//                                 the step counts offered (own x 2^power),
//                                 methods, the experiment shown first and
//                                 the most steps
//   view QUERY WIDTH HEIGHT       the experiment QUERY names (lab_query.hpp:
//                                 model=...&methods=...&steps=...), as the
//                                 JSON of lab_view.hpp, plots WIDTH x HEIGHT
//                                 pixels; a wrong QUERY gives {"problem"}
//   zoom QUERY PLOT WINDOW MOVE WIDTH HEIGHT
//                                 the view's plot PLOT (phase, y0, y1) over
//                                 the window MOVE makes of WINDOW ("whole"
//                                 or the hexadecimal bounds the last zoom
//                                 gave): {"plot"} or {"problem"}
//                                 (plot_window.hpp, lab_view.hpp)
//   program NAME WIDTH HEIGHT     the panel of the program NAME: its own run
//                                 described and plotted (lab_view.hpp)
//   table METHOD MODEL STEPS      one run's table, as the view holds it
//   difference FILE WIDTH HEIGHT  the table checker's difference against t
//                                 (slopes-check --plot FILE) as a plot
//                                 (difference_plot.hpp)
//   convergence MODEL METHOD,...  the convergence study's table
//   stages QUERY N WIDTH HEIGHT   step N of each run of the experiment
//                                 QUERY names, slope by slope, as the JSON
//                                 of step_view.hpp
//   trajectory METHOD MODEL STEPS [--progress]
//                                 every state as a "1.txt" row, the bytes of
//                                 `slopes-runs experiment`; with --progress,
//                                 "progress ROWS TOTAL TEXT" lines on stderr
//   system-view QUERY WIDTH HEIGHT
//                                 a typed system's experiment (system_query.hpp:
//                                 system=...&start=...&t0=...&t1=...&methods=...
//                                 &steps=...) as the JSON of system_view.hpp
//   system-zoom QUERY PLOT WINDOW MOVE WIDTH HEIGHT
//                                 its plot PLOT zoomed, as `zoom` does
//   system-stages QUERY N WIDTH HEIGHT
//                                 step N of each of its runs, slope by slope,
//                                 as the JSON of step_view.hpp
//   system-trajectory METHOD QUERY [--progress]
//                                 every state of METHOD's run of it as a
//                                 "1.txt" row, the bytes of `slopes-runs system`
//   system-reference-check QUERY MODEL
//                                 the lab's own reference of the typed
//                                 system QUERY against the built-in model
//                                 MODEL's exact solution or shipped
//                                 reference; status 1 where they differ by
//                                 more than the reference's stated accuracy
//   reference-grid                "MODEL Y0 Y1 SPACING COUNT" a line, hex
//                                 floats: the nodes each shipped reference
//                                 needs (compare/lab_reference.py makes them)
//   reference-check MODEL         how far the shipped reference is from
//                                 mpmath's check values; status 1 beyond
//                                 10^-20
// DIR holds MODEL.ref for each model with a shipped reference; "." unless
// given.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "difference_plot.hpp"
#include "harness/number_format.hpp"
#include "lab_model.hpp"
#include "lab_query.hpp"
#include "lab_view.hpp"
#include "step_view.hpp"
#include "system_view.hpp"
#include "model_truth.hpp"
#include "number_texts.hpp"
#include "tools/experiment.hpp"
#include "tools/file_rows.hpp"
#include "tools/hex_float.hpp"
#include "tools/program_list.hpp"

namespace {

// Beyond this, a shipped reference is not what its checks promise.
constexpr double reference_check_bound = 1e-20;

int usage(const char* why) {
  std::fprintf(stderr,
               "slopes-lab: %s\n"
               "usage: slopes-lab [--references DIR] choices\n"
               "       slopes-lab [--references DIR] view QUERY WIDTH HEIGHT\n"
               "       slopes-lab [--references DIR] zoom QUERY PLOT WINDOW MOVE WIDTH HEIGHT\n"
               "       slopes-lab [--references DIR] program NAME WIDTH HEIGHT\n"
               "       slopes-lab [--references DIR] table METHOD MODEL STEPS\n"
               "       slopes-lab difference FILE WIDTH HEIGHT\n"
               "       slopes-lab [--references DIR] convergence MODEL METHOD,...\n"
               "       slopes-lab [--references DIR] stages QUERY N WIDTH HEIGHT\n"
               "       slopes-lab trajectory METHOD MODEL STEPS [--progress]\n"
               "       slopes-lab system-view QUERY WIDTH HEIGHT\n"
               "       slopes-lab system-zoom QUERY PLOT WINDOW MOVE WIDTH HEIGHT\n"
               "       slopes-lab system-stages QUERY N WIDTH HEIGHT\n"
               "       slopes-lab system-trajectory METHOD QUERY [--progress]\n"
               "       slopes-lab reference-grid\n"
               "       slopes-lab [--references DIR] reference-check MODEL\n"
               "       slopes-lab [--references DIR] system-reference-check QUERY MODEL\n",
               why);
  return 2;
}

bool parse_count(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && value >= low && value <= high;
}

// "75 = 600 × 2⁻³"
void count_label(const LabModel& lab, int i, char* out, std::size_t size) {
  if (lab.powers[i] == 0) {
    std::snprintf(out, size, "%ld, %s's own", lab.counts[i], lab.owner);
    return;
  }
  char power[max_superscript_text];
  format_superscript(lab.powers[i], power);
  std::snprintf(out, size, "%ld = %ld × 2%s", lab.counts[i], lab.own_steps, power);
}

void print_choices() {
  JsonOut json(stdout);
  json.begin_object();
  json.key("models");
  json.begin_array();
  for (std::size_t m = 0; m < program_list.model_count(); ++m) {
    const LabModel lab = lab_model(*program_list.model_at(m).model);
    json.begin_object();
    json.field("id", lab.model->id);
    json.field("label", lab.model->label);
    json.field("program", lab.program != nullptr ? lab.program->name : "");
    char own[32];
    std::snprintf(own, sizeof own, "%ld", lab.own_steps);
    json.field("steps", own);
    json.key("counts");
    json.begin_array();
    for (int i = 0; i < lab.count_count; ++i) {
      char steps[32];
      char label[96];
      std::snprintf(steps, sizeof steps, "%ld", lab.counts[i]);
      count_label(lab, i, label, sizeof label);
      char power[8];
      std::snprintf(power, sizeof power, "%d", lab.powers[i]);
      json.begin_object();
      json.field("steps", steps);
      json.field("power", power);
      json.field("label", label);
      json.end_object();
    }
    json.end_array();
    json.end_object();
  }
  json.end_array();
  json.key("methods");
  json.begin_array();
  char all_methods[512] = "";
  for (const Program* program : program_list) {
    if (!program_list.introduces_method(*program)) continue;
    const Method& method = *program->method;
    json.begin_object();
    json.field("id", method.id);
    json.field("label", method.label);
    char about[160];
    std::snprintf(about, sizeof about, "%d right-hand-side evaluation%s a step, order %d", method.evaluations,
                  method.evaluations == 1 ? "" : "s", method.order);
    json.field("about", about);
    json.end_object();
    if (all_methods[0] != '\0') std::strncat(all_methods, ",", sizeof all_methods - std::strlen(all_methods) - 1);
    std::strncat(all_methods, method.id, sizeof all_methods - std::strlen(all_methods) - 1);
  }
  json.end_array();
  const Program& first = **program_list.begin();
  const LabModel lab = lab_model(*first.model);
  char query[max_query_text];
  std::snprintf(query, sizeof query, "model=%s&methods=%s&steps=%ld", first.model->id, all_methods, lab.own_steps);
  json.field("first", query);
  char most[32];
  std::snprintf(most, sizeof most, "%ld", max_experiment_steps);
  json.field("most", most);
  json.end_object();
  std::fputc('\n', stdout);
}

int trajectory(char** argv, bool progress) {
  long steps;
  if (!parse_count(argv[2], 1, max_experiment_steps, steps)) return usage("STEPS must be from 1 to 1000000");
  Experiment chosen;
  if (const char* why = make_experiment(argv[0], argv[1], steps, chosen)) return usage(why);
  const long rows = steps + 1;
  // Often enough to move a bar, seldom enough to cost nothing.
  const long every = 1L << 15;
  write_file_rows(chosen.plan, stdout, [&](long n) {
    if (progress && ((n + 1) % every == 0 || n + 1 == rows)) {
      std::fprintf(stderr, "progress %ld %ld %s: %ld of %ld rows of 1.txt written\n", n + 1, rows, argv[0], n + 1,
                   rows);
    }
  });
  return 0;
}

void print_hex(double value) {
  char text[max_hex_float_text + 1];
  text[format_hex_float(value, text)] = '\0';
  std::printf(" %s", text);
}

void print_reference_grid() {
  for (const ShippedModel* shipped = shipped_models_begin(); shipped != shipped_models_end(); ++shipped) {
    ModelEntry entry;
    if (!program_list.find_model(shipped->model, entry)) continue;
    const LabModel lab = lab_model(*entry.model);
    const ReferenceGrid grid = reference_grid(lab.interval);
    std::printf("%s", lab.model->id);
    print_hex(lab.plan.y_init[0]);
    print_hex(lab.plan.y_init[1]);
    print_hex(grid.spacing);
    std::printf(" %d\n", grid.node_count);
  }
}

int reference_check(const char* model, const char* references) {
  ModelEntry entry;
  if (!program_list.find_model(model, entry)) return usage("unknown model");
  const LabModel lab = lab_model(*entry.model);
  Truth truth;
  prepare_truth(*entry.model, lab.plan.y_init, lab.interval, references, truth);
  if (truth.kind != TruthKind::reference) {
    std::fprintf(stderr, "slopes-lab: %s: no shipped reference: %s\n", model, truth.about);
    return 1;
  }
  const double largest = largest_check_difference(*truth.reference);
  char text[max_lab_number_text + 1];
  text[format_scientific(largest, 2, text)] = '\0';
  std::printf("%s: the reference is within %s of mpmath's values at its %d check times\n", model, text,
              truth.reference->check_count);
  if (!(largest <= reference_check_bound) || truth.reference->check_count == 0) {
    std::fprintf(stderr, "slopes-lab: %s: the reference is off by %s at its check times\n", model, text);
    return 1;
  }
  return 0;
}

bool parse_size(char** operands, PlotSize& size) {
  long width;
  long height;
  if (!parse_count(operands[0], 120, 4000, width) || !parse_count(operands[1], 120, 4000, height)) return false;
  size = {static_cast<int>(width), static_cast<int>(height)};
  return true;
}

int difference(char** operands) {
  PlotSize size;
  if (!parse_size(operands + 1, size)) return usage("WIDTH and HEIGHT must be from 120 to 4000 pixels");
  std::FILE* in = std::fopen(operands[0], "r");
  if (in == nullptr) {
    std::fprintf(stderr, "slopes-lab: cannot open %s: %s\n", operands[0], std::strerror(errno));
    return 1;
  }
  const bool drawn = write_difference_plot(in, size, stdout);
  std::fclose(in);
  return drawn ? 0 : 1;
}

int dispatch(int argc, char** argv) {
  const char* references = ".";
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--references") == 0) {
    references = argv[2];
    first = 3;
  }
  const char* command = argc > first ? argv[first] : "";
  char** operands = argv + first + 1;
  const int count = argc - first - 1;
  if (std::strcmp(command, "choices") == 0 && count == 0) {
    print_choices();
    return 0;
  }
  if ((std::strcmp(command, "view") == 0 || std::strcmp(command, "program") == 0) && count == 3) {
    PlotSize size;
    if (!parse_size(operands + 1, size)) return usage("WIDTH and HEIGHT must be from 120 to 4000 pixels");
    const bool whole = command[0] == 'v' ? write_lab_view(operands[0], size, references, stdout)
                                         : write_program_view(operands[0], size, references, stdout);
    std::fputc('\n', stdout);
    return whole ? 0 : 1;
  }
  if (std::strcmp(command, "zoom") == 0 && count == 6) {
    PlotSize size;
    if (!parse_size(operands + 4, size)) return usage("WIDTH and HEIGHT must be from 120 to 4000 pixels");
    const bool whole = write_zoomed_view(operands[0], operands[1], operands[2], operands[3], size, references, stdout);
    std::fputc('\n', stdout);
    return whole ? 0 : 1;
  }
  if (std::strcmp(command, "difference") == 0 && count == 3) return difference(operands);
  if (std::strcmp(command, "table") == 0 && count == 3) {
    long steps;
    if (!parse_count(operands[2], 1, max_experiment_steps, steps)) return usage("STEPS must be from 1 to 1000000");
    return write_run_table(operands[0], operands[1], steps, references, stdout) ? 0 : 2;
  }
  if (std::strcmp(command, "convergence") == 0 && count == 2) {
    char query_text[max_query_text];
    std::snprintf(query_text, sizeof query_text, "model=%s&methods=%s&steps=1", operands[0], operands[1]);
    LabQuery query;
    QueryProblem problem;
    if (!parse_lab_query(query_text, query, problem)) return usage(problem.message);
    return write_convergence_table(query, references, stdout) ? 0 : 1;
  }
  if (std::strcmp(command, "stages") == 0 && count == 4) {
    PlotSize size;
    if (!parse_size(operands + 2, size)) return usage("WIDTH and HEIGHT must be from 120 to 4000 pixels");
    return write_step_view(operands[0], operands[1], size, references, stdout) ? 0 : 1;
  }
  if (std::strcmp(command, "trajectory") == 0 &&
      (count == 3 || (count == 4 && std::strcmp(operands[3], "--progress") == 0)))
    return trajectory(operands, count == 4);
  if (std::strcmp(command, "system-view") == 0 && count == 3) {
    PlotSize size;
    if (!parse_size(operands + 1, size)) return usage("WIDTH and HEIGHT must be from 120 to 4000 pixels");
    const bool whole = write_system_view(operands[0], size, stdout);
    std::fputc('\n', stdout);
    return whole ? 0 : 1;
  }
  if (std::strcmp(command, "system-zoom") == 0 && count == 6) {
    PlotSize size;
    if (!parse_size(operands + 4, size)) return usage("WIDTH and HEIGHT must be from 120 to 4000 pixels");
    const bool whole = write_system_zoom(operands[0], operands[1], operands[2], operands[3], size, stdout);
    std::fputc('\n', stdout);
    return whole ? 0 : 1;
  }
  if (std::strcmp(command, "system-stages") == 0 && count == 4) {
    PlotSize size;
    if (!parse_size(operands + 2, size)) return usage("WIDTH and HEIGHT must be from 120 to 4000 pixels");
    const bool whole = write_system_step_view(operands[0], operands[1], size, stdout);
    std::fputc('\n', stdout);
    return whole ? 0 : 1;
  }
  if (std::strcmp(command, "system-trajectory") == 0 &&
      (count == 2 || (count == 3 && std::strcmp(operands[2], "--progress") == 0)))
    return write_system_trajectory(operands[0], operands[1], count == 3, stdout);
  if (std::strcmp(command, "system-reference-check") == 0 && count == 2)
    return check_system_reference(operands[0], operands[1], references, stdout);
  if (std::strcmp(command, "reference-grid") == 0 && count == 0) {
    print_reference_grid();
    return 0;
  }
  if (std::strcmp(command, "reference-check") == 0 && count == 1) return reference_check(operands[0], references);
  return usage(argc > first ? "unknown command or wrong number of arguments" : "a command is needed");
}

}  // namespace

int main(int argc, char** argv) {
  // Trajectories of a million rows go out in large pieces.
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  const int status = dispatch(argc, argv);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "slopes-lab: cannot write standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}
