// slopes-runs: the programs' list, plans and runs, for the tests, the
// checks, the comparison study and the page's build.
//
//   slopes-runs programs        "NAME METHOD MODEL", a line a program
//   slopes-runs methods         "METHOD EVALUATIONS ORDER LABEL", a line a method
//   slopes-runs models          "MODEL PROGRAM LABEL": PROGRAM, its first, gives its start;
//       "-" for a model no program runs, which brings its own start: the
//       stiff linear decay y0' = -50 y0, y1' = -y1 from (1, 1), 30 steps
//       over t = 0 ... 1
//   slopes-runs plan PROGRAM    the plan, every double a hexadecimal float:
//       method euler
//       model rotation
//       h 0x1.57254c2c98977p-7
//       steps 600
//       steps_per_block 30
//       start 0x1.3880000000000p+13 0x0.0000000000000p+0
//       banner Programma C++ PROSTOI METOD EILERA
//     (the banner is the rest of its line, its trailing blank included)
//   slopes-runs states PROGRAM  every state of the program's run, the
//       initial one and the one after each step, as "t y0 y1" in
//       hexadecimal floats: the tables round these, here every bit shows
//   slopes-runs run METHOD MODEL Y0 Y1 STEP STEPS EVERY
//       METHOD on MODEL from (Y0, Y1) at t = 0, STEPS steps of STEP on the
//       run driver's walk: "n t y0 y1" in hexadecimal floats for the
//       initial state and every EVERY-th step after it
//   slopes-runs rows METHOD MODEL Y0 Y1 STEP STEPS
//       the same run, every state as the row "1.txt" holds for it
//   slopes-runs experiment METHOD MODEL STEPS
//       the model's interval in STEPS steps from its program's start
//       (tools/experiment.hpp), every state as a "1.txt" row
//   slopes-runs stages METHOD MODEL STEPS N
//       step N (0 ... STEPS - 1) of that run, stage by stage, as the
//       method's own stepper takes it (tools/step_stages.hpp), every double
//       a hexadecimal float:
//         start t y0 y1            the run's state N
//         stage I t y0 y1 f0 f1    where slope I is evaluated, and the slope
//         next t y0 y1             the state the step ends in: state N + 1
//   slopes-runs system METHOD TEXT Y0 Y1 T0 T1 STEPS
//       METHOD on the system TEXT as a learner types it
//       (tools/system/system_text.hpp: "y0' = -y1; y1' = y0"), from
//       (Y0, Y1) at T0 to T1 in STEPS steps of (T1 - T0) / STEPS, every
//       state as the row "1.txt" holds for it. Y0, Y1, T0 and T1 are
//       decimals ("-0.5", "6.283185307179586"), read to the nearest double
//       as the system's own numbers are; T1 above T0, STEPS from 1 to
//       1000000. A fault in TEXT is said by line and column, status 2; a
//       state that is no longer finite ends the rows before it and is said
//       with its step and time, status 1.
// Y0, Y1 are finite doubles and STEP a positive one (strtod: 0x1.4p+3 or
// 10); STEPS and EVERY positive integers, STEPS a multiple of EVERY.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "experiment.hpp"
#include "file_rows.hpp"
#include "harness/fixed_step_walk.hpp"
#include "program_list.hpp"
#include "state_text.hpp"
#include "step_stages.hpp"
#include "system/decimal_literal.hpp"
#include "system/system_text.hpp"
#include "system/typed_run.hpp"
#include "tools/check/decimal_rounding.hpp"

namespace {

int usage(const char* why) {
  std::fprintf(stderr,
               "slopes-runs: %s\n"
               "usage: slopes-runs programs | methods | models\n"
               "       slopes-runs plan PROGRAM | states PROGRAM\n"
               "       slopes-runs run METHOD MODEL Y0 Y1 STEP STEPS EVERY\n"
               "       slopes-runs rows METHOD MODEL Y0 Y1 STEP STEPS\n"
               "       slopes-runs experiment METHOD MODEL STEPS\n"
               "       slopes-runs stages METHOD MODEL STEPS N\n"
               "       slopes-runs system METHOD TEXT Y0 Y1 T0 T1 STEPS\n"
               "MODEL is one of slopes-runs models; stiff-decay, no program's, is\n"
               "y0' = -50 y0, y1' = -y1 from (1, 1), 30 steps over t = 0 ... 1\n"
               "(explicit Euler keeps its fast mode bounded from 25 steps up)\n"
               "TEXT is a system typed as \"y0' = -y1; y1' = y0\" (\";\" or new lines between\n"
               "equations and parameters \"k = 0.15\"); the run goes from (Y0, Y1) at T0 to T1\n"
               "in STEPS steps of (T1 - T0) / STEPS, decimals read to the nearest double\n",
               why);
  return 2;
}

bool parse_count(const char* text, long& count) {
  char* end = nullptr;
  errno = 0;
  count = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && errno == 0 && count > 0;
}

bool parse_double(const char* text, double& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && errno == 0 && std::isfinite(value);
}

const char* hex(double value, char (&text)[max_hex_float_text + 1]) {
  text[format_hex_float(value, text)] = '\0';
  return text;
}

void print_lists(const char* what) {
  if (std::strcmp(what, "models") == 0) {
    for (std::size_t i = 0; i < program_list.model_count(); ++i) {
      const ModelEntry entry = program_list.model_at(i);
      std::printf("%s %s %s\n", entry.model->id, entry.program ? entry.program->name : "-", entry.model->label);
    }
    return;
  }
  for (const Program* program : program_list) {
    if (std::strcmp(what, "programs") == 0) {
      std::printf("%s %s %s\n", program->name, program->method->id, program->model->id);
    } else if (std::strcmp(what, "methods") == 0 && program_list.introduces_method(*program)) {
      const Method& method = *program->method;
      std::printf("%s %d %d %s\n", method.id, method.evaluations, method.order, method.label);
    }
  }
}

void print_plan(const Program& program) {
  const RunPlan plan = program.plan();
  char a[max_hex_float_text + 1];
  char b[max_hex_float_text + 1];
  std::printf("method %s\n", program.method->id);
  std::printf("model %s\n", program.model->id);
  std::printf("h %s\n", hex(plan.h, a));
  std::printf("steps %ld\n", static_cast<long>(plan.steps_per_block) * plan.block_count);
  std::printf("steps_per_block %d\n", plan.steps_per_block);
  std::printf("start %s %s\n", hex(plan.y_init[0], a), hex(plan.y_init[1], b));
  std::printf("banner %s\n", plan.banner);
}

void print_states(const RunPlan& plan) {
  walk_fixed_steps(plan, [](long, double t, const State& y) {
    char line[max_hex_state_text];
    std::fwrite(line, 1, format_hex_state(t, y, line), stdout);
  });
}

void print_rows(const RunPlan& plan) {
  write_file_rows(plan, stdout, [](long) {});
}

// The plan of `run` and `rows`: METHOD's stepper on MODEL from the
// arguments' start and step, STEPS steps in blocks of EVERY.
int explicit_plan(char** argv, const char* every_text, RunPlan& plan) {
  const Program* method = program_list.first_with_method(argv[0]);
  if (!method) return usage("unknown method");
  ModelEntry model;
  if (!program_list.find_model(argv[1], model)) return usage("unknown model");
  plan = model.plan();
  plan.stepper = method->method->step;
  if (!parse_double(argv[2], plan.y_init[0]) || !parse_double(argv[3], plan.y_init[1]))
    return usage("Y0 and Y1 must be finite numbers");
  if (!parse_double(argv[4], plan.h) || !(plan.h > 0)) return usage("STEP must be a positive finite number");
  long steps;
  long every;
  if (!parse_count(argv[5], steps) || !parse_count(every_text, every))
    return usage("STEPS and EVERY must be positive integers");
  if (steps % every != 0 || steps / every > INT_MAX || every > INT_MAX)
    return usage("STEPS must be a multiple of EVERY, and their ratio an int");
  plan.steps_per_block = static_cast<int>(every);
  plan.block_count = static_cast<int>(steps / every);
  return 0;
}

int run(char** argv) {
  RunPlan plan;
  if (const int status = explicit_plan(argv, argv[6], plan)) return status;
  const long every = plan.steps_per_block;
  walk_fixed_steps(plan, [every](long n, double t, const State& y) {
    if (n % every != 0) return;
    char line[max_hex_state_text];
    std::printf("%ld ", n);
    std::fwrite(line, 1, format_hex_state(t, y, line), stdout);
  });
  return 0;
}

int experiment(char** argv) {
  long steps;
  if (!parse_count(argv[2], steps)) return usage("STEPS must be a positive integer");
  Experiment chosen;
  if (const char* why = make_experiment(argv[0], argv[1], steps, chosen)) return usage(why);
  print_rows(chosen.plan);
  return 0;
}

int stages(char** argv) {
  long steps;
  if (!parse_count(argv[2], steps)) return usage("STEPS must be a positive integer");
  Experiment chosen;
  if (const char* why = make_experiment(argv[0], argv[1], steps, chosen)) return usage(why);
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(argv[3], &end, 10);
  StepStages step;
  if (end == argv[3] || *end != '\0' || errno != 0 || !step_stages(chosen, n, step))
    return usage("N must be a whole number from 0 to STEPS - 1");
  char a[max_hex_float_text + 1];
  char b[max_hex_float_text + 1];
  char c[max_hex_float_text + 1];
  char d[max_hex_float_text + 1];
  char e[max_hex_float_text + 1];
  std::printf("start %s %s %s\n", hex(step.t, a), hex(step.y[0], b), hex(step.y[1], c));
  for (int i = 0; i < step.count && i < max_stages; ++i) {
    const Stage& s = step.stages[i];
    std::printf("stage %d %s %s %s %s %s\n", i + 1, hex(s.t, a), hex(s.y[0], b), hex(s.y[1], c), hex(s.slope[0], d),
                hex(s.slope[1], e));
  }
  std::printf("next %s %s %s\n", hex(step.next_t, a), hex(step.next[0], b), hex(step.next[1], c));
  return 0;
}

// A decimal with an optional minus sign, to the nearest double.
bool parse_decimal(const char* text, double& value) {
  const bool negative = text[0] == '-';
  const char* digits = negative ? text + 1 : text;
  if (read_decimal_literal(digits, digits + std::strlen(digits), value) != DecimalLiteral::read) return false;
  if (negative) value = -value;
  return true;
}

int typed_system(char** argv) {
  const TypedStepper step = typed_stepper(argv[0]);
  if (!step) return usage("unknown method");
  static SystemProgram system;
  SystemError error;
  if (!compile_system(argv[1], std::strlen(argv[1]), system, error)) {
    std::fprintf(stderr, "slopes-runs: the system: %s\n", error.message);
    return 2;
  }
  TypedRun run{&system, step, {0, 0}, 0, 0, 0};
  double t1;
  if (!parse_decimal(argv[2], run.start[0]) || !parse_decimal(argv[3], run.start[1]))
    return usage("Y0 and Y1 must be decimal numbers");
  if (!parse_decimal(argv[4], run.t0) || !parse_decimal(argv[5], t1) || !(run.t0 < t1))
    return usage("T0 and T1 must be decimal numbers, T1 above T0");
  if (!parse_count(argv[6], run.steps) || run.steps > max_typed_steps)
    return usage("STEPS must be a whole number from 1 to 1000000");
  run.h = typed_step_size(run.t0, t1, run.steps);
  if (!std::isfinite(run.h) || !(run.h > 0)) return usage("the step (T1 - T0) / STEPS must be a positive finite number");
  const TypedRunEnd end = walk_typed_run(run, [](long, double t, const State& y) {
    char line[max_file_row_text];
    std::fwrite(line, 1, format_file_row(t, y, line), stdout);
  });
  if (!end.complete) {
    std::fflush(stdout);
    char time[max_decimal_text];
    time[format_decimal17(end.t, time)] = '\0';
    std::fprintf(stderr, "slopes-runs: the state is not finite at step %ld, t = %s\n", end.step, time);
    return 1;
  }
  return 0;
}

int dispatch(int argc, char** argv) {
  const char* command = argc > 1 ? argv[1] : "";
  const int operands = argc - 2;
  if (operands == 0 && (std::strcmp(command, "programs") == 0 || std::strcmp(command, "methods") == 0 ||
                        std::strcmp(command, "models") == 0)) {
    print_lists(command);
    return 0;
  }
  if (operands == 1 && (std::strcmp(command, "plan") == 0 || std::strcmp(command, "states") == 0)) {
    const Program* program = program_list.find(argv[2]);
    if (!program) return usage("unknown program");
    if (command[0] == 'p') {
      print_plan(*program);
    } else {
      print_states(program->plan());
    }
    return 0;
  }
  if (operands == 7 && std::strcmp(command, "run") == 0) return run(argv + 2);
  if (operands == 6 && std::strcmp(command, "rows") == 0) {
    RunPlan plan;
    if (const int status = explicit_plan(argv + 2, "1", plan)) return status;
    print_rows(plan);
    return 0;
  }
  if (operands == 3 && std::strcmp(command, "experiment") == 0) return experiment(argv + 2);
  if (operands == 4 && std::strcmp(command, "stages") == 0) return stages(argv + 2);
  if (operands == 7 && std::strcmp(command, "system") == 0) return typed_system(argv + 2);
  return usage(argc > 1 ? "unknown command or wrong number of arguments" : "a command is needed");
}

}  // namespace

int main(int argc, char** argv) {
  const int status = dispatch(argc, argv);
  if (status == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
    std::fprintf(stderr, "slopes-runs: cannot write standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return status;
}
