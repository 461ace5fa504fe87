// The checker on tables of known origin: every program's own outputs; the
// tables each variant makes, which it must name; tables with one field
// changed, which it must place and size.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "table_check.hpp"
#include "table_forms.hpp"
#include "tools/program_list.hpp"
#include "variants.hpp"
#include "verdict_text.hpp"

namespace {

const std::filesystem::path kept_outputs = EXPECTED_OUTPUTS;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Verdict check(const std::string& text, const RunRequest& request = {}) {
  CheckOptions options;
  options.request = request;
  return check_table(text.data(), text.size(), options);
}

// The program of that name; the tests name programs, never their place in
// the list.
const Program& program_named(const char* name) {
  const Program* program = program_list.find(name);
  if (program == nullptr) ADD_FAILURE() << "no program " << name;
  return program != nullptr ? *program : **program_list.begin();
}

// Whether the verdict names the run of `method` on `model` in `steps`
// steps, by their ids: as its run, or as one more run that prints the
// same table.
bool names_run(const Verdict& verdict, const char* method, const char* model, long steps) {
  const auto is = [&](const Method* m, const Model* o, long s) {
    return m != nullptr && o != nullptr && std::strcmp(m->id, method) == 0 && std::strcmp(o->id, model) == 0 &&
           s == steps;
  };
  if (is(verdict.method, verdict.model, verdict.steps)) return true;
  for (const Verdict::SameDigits& run : verdict.also_identical)
    if (is(run.method, run.model, run.steps)) return true;
  return false;
}

long own_count(const Program& program) {
  const RunPlan plan = program.plan();
  return static_cast<long>(plan.steps_per_block) * plan.block_count;
}

std::string name_of(std::string text) {
  for (char& c : text)
    if (c == '-' || c == '.') c = '_';
  return text;
}

// --- the programs' own outputs ------------------------------------------

struct KeptOutput {
  const Program* program;
  const char* file;
};

std::vector<KeptOutput> kept_files() {
  std::vector<KeptOutput> all;
  for (const Program* program : program_list)
    for (const char* file : {"console.txt", "1.txt", "states.txt"}) all.push_back({program, file});
  return all;
}

class KeptOutputs : public ::testing::TestWithParam<KeptOutput> {};

TEST_P(KeptOutputs, AreIdenticalToTheProgramsOwnRun) {
  const Program& program = *GetParam().program;
  const Verdict verdict = check(read_file(kept_outputs / program.name / GetParam().file));
  ASSERT_EQ(verdict.outcome, Outcome::identical) << verdict_line(GetParam().file, verdict);
  EXPECT_STREQ(verdict.method->id, program.method->id);
  EXPECT_STREQ(verdict.model->id, program.model->id);
  EXPECT_EQ(verdict.steps, own_count(program));
  EXPECT_NE(verdict_details(verdict).find("assumed from the rows: method, model, steps"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, KeptOutputs, ::testing::ValuesIn(kept_files()),
                         [](const ::testing::TestParamInfo<KeptOutput>& info) {
                           return name_of(std::string(info.param.program->name) + "_" + info.param.file);
                         });

// Named in part or whole, the run is the named one.
TEST(NamedRuns, AreTakenAsNamed) {
  const Program& first = program_named("oneslope");
  const std::string text = read_file(kept_outputs / first.name / "1.txt");
  RunRequest request;
  request.method = first.method->id;
  const Verdict named_method = check(text, request);
  EXPECT_EQ(named_method.outcome, Outcome::identical);
  EXPECT_NE(verdict_details(named_method).find("named: method; assumed from the rows: model, steps"),
            std::string::npos);
  // The model alone named: the steps are still the rows' to say.
  RunRequest model_only;
  model_only.model = first.model->id;
  EXPECT_NE(verdict_details(check(text, model_only)).find("named: model; assumed from the rows: method, steps"),
            std::string::npos);
  request.model = first.model->id;
  request.steps = own_count(first) * 2;
  const Verdict wrong_steps = check(text, request);
  EXPECT_EQ(wrong_steps.outcome, Outcome::differs);
  EXPECT_EQ(wrong_steps.steps, own_count(first) * 2);
  EXPECT_EQ(wrong_steps.layout.stride, 2);
}

// --- the variants -----------------------------------------------------------

struct MethodOnModel {
  const Method* method;
  const Model* model;
  long steps;
};

// Every method on every model, at the model's own count.
std::vector<MethodOnModel> runs() {
  std::vector<MethodOnModel> all;
  for (const Program* with_model : program_list) {
    if (!program_list.introduces_model(*with_model)) continue;
    for (const Program* with_method : program_list)
      if (program_list.introduces_method(*with_method))
        all.push_back({with_method->method, with_model->model, own_count(*with_model)});
  }
  return all;
}

// The formats a form prints in, and its layout: the console every
// twentieth of the run, the files every state.
Table table_of_form(TableForm form) {
  Table table;
  const ColumnFormat format = form == TableForm::console ? ColumnFormat{ColumnFormat::Kind::significant, 9}
                              : form == TableForm::file  ? ColumnFormat{ColumnFormat::Kind::fixed, 6}
                                                         : ColumnFormat{ColumnFormat::Kind::hexadecimal, 0};
  for (ColumnFormat& column : table.format) column = format;
  return table;
}

class Variants : public ::testing::TestWithParam<MethodOnModel> {};

// Each variant's table, in each form where it differs from the exact run's,
// is taken for the same run and the variant named (with what exactly it
// changed); and each variant tried differs in some form.
TEST_P(Variants, EachOneDiffersAndIsNamedOnItsOwnTable) {
  const MethodOnModel run = GetParam();
  std::map<std::string, bool> differs;  // by id: whether some table of it differed
  for (const TableForm form : {TableForm::console, TableForm::file, TableForm::states}) {
    Candidate candidate;
    ASSERT_EQ(make_experiment(run.method->id, run.model->id, run.steps, candidate.experiment), nullptr);
    candidate.layout = {run.steps, form == TableForm::console ? run.steps / 20 : 1, false};
    const std::string exact = table_text(
        form, [&](RowSink& sink) { walk_plan(candidate.experiment.plan, candidate.layout, sink); }, "My table");
    for (const Trial& trial : variant_trials(candidate, table_of_form(form))) {
      differs.emplace(trial.id, false);
      const std::string text = table_text(form, trial.walk, "My table");
      if (text == exact) continue;
      differs[trial.id] = true;
      const Verdict verdict = check(text);
      const std::string said = verdict_line(trial.id, verdict);
      ASSERT_EQ(verdict.outcome, Outcome::differs) << trial.detail << ": " << said;
      EXPECT_STREQ(verdict.method->id, run.method->id) << trial.detail << ": " << said;
      EXPECT_STREQ(verdict.model->id, run.model->id) << trial.detail << ": " << said;
      EXPECT_EQ(verdict.steps, run.steps) << trial.detail << ": " << said;
      bool named = false;
      for (const NamedVariant& variant : verdict.reproducing)
        named = named || (std::strcmp(variant.id, trial.id) == 0 && variant.detail == trial.detail);
      EXPECT_TRUE(named) << trial.detail << ": " << said;
    }
  }
  for (const auto& [id, differed] : differs) EXPECT_TRUE(differed) << id << " made the exact run's tables";
}

INSTANTIATE_TEST_SUITE_P(EveryMethodOnEveryModel, Variants, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<MethodOnModel>& info) {
                           return name_of(std::string(info.param.method->id) + "_on_" + info.param.model->id);
                         });

// Every variant id is tried on some run of the list, and a table that none
// reproduces says so, with what was tried.
TEST(Variants, EveryIdIsTriedAndNoneNamedWithoutCause) {
  std::set<std::string> tried;
  for (const MethodOnModel& run : runs()) {
    Candidate candidate;
    make_experiment(run.method->id, run.model->id, run.steps, candidate.experiment);
    candidate.layout = {run.steps, 1, false};
    for (const Trial& trial : variant_trials(candidate, table_of_form(TableForm::file))) tried.insert(trial.id);
  }
  for (int i = 0; i < variant_count; ++i) EXPECT_EQ(tried.count(variant_ids[i]), 1u) << variant_ids[i];
}

// --- printed by other tools ------------------------------------------------

// A run's rows as a learner's own program prints them: printf with one
// format for every field, or the shortest text that reads back as each
// double (Python's print, JavaScript's, std::to_chars).
class PrintfRows final : public RowSink {
 public:
  PrintfRows(const char* format, int digits) : format_(format), digits_(digits) {}
  bool take(long, double t, const State& y) override {
    const double values[] = {t, y[0], y[1]};
    for (int c = 0; c < 3; ++c) {
      const double value = values[c];
      char field[128];
      if (format_ == nullptr) {
        const std::to_chars_result end = std::to_chars(field, field + sizeof field, value);
        text.append(field, end.ptr);
      } else {
        text.append(field, static_cast<std::size_t>(std::snprintf(field, sizeof field, format_, digits_, value)));
      }
      text += c == 2 ? "\n" : " ";
    }
    return true;
  }
  std::string text;

 private:
  const char* format_;
  int digits_;
};

std::string printed_run(const Candidate& run, const char* format, int digits) {
  PrintfRows rows(format, digits);
  walk_plan(run.experiment.plan, run.layout, rows);
  return rows.text;
}

// Every correct printing of the exact run is the run: C's printf at 6 to 17
// digits in each of its notations, and the shortest texts; random counts of
// steps, a row a step, of every method on every model.
TEST(OtherPrinters, TheExactRunPrintedCorrectlyIsIdentical) {
  std::mt19937 random(2026);
  for (const MethodOnModel& kind : runs()) {
    Candidate run;
    const long steps = 2 + static_cast<long>(random() % 1500);
    ASSERT_EQ(make_experiment(kind.method->id, kind.model->id, steps, run.experiment), nullptr);
    run.layout = {steps, 1, false};
    std::vector<std::pair<std::string, std::string>> tables = {{"shortest", printed_run(run, nullptr, 0)}};
    for (int digits = 6; digits <= 17; ++digits)
      for (const char* format : {"%.*f", "%.*g", "%.*e"})
        tables.push_back({std::string(format) + " at " + std::to_string(digits), printed_run(run, format, digits)});
    for (const auto& [printer, text] : tables) {
      const Verdict verdict = check(text);
      const std::string said = verdict_line(printer, verdict);
      ASSERT_EQ(verdict.outcome, Outcome::identical) << kind.method->id << " on " << kind.model->id << ", " << steps
                                                     << " steps: " << said << verdict_details(verdict);
      EXPECT_TRUE(names_run(verdict, kind.method->id, kind.model->id, steps)) << said;
    }
  }
}

// The note says which rule a table follows where it is not the programs'.
TEST(OtherPrinters, TheVerdictNamesThePrintingRule) {
  const Program& first = program_named("oneslope");
  Candidate run;
  ASSERT_EQ(make_experiment(first.method->id, first.model->id, own_count(first), run.experiment), nullptr);
  run.layout = {own_count(first), 1, false};
  const struct {
    const char* format;
    int digits;
    const char* said;
  } cases[] = {{"%.*f", 6, ""}, {"%.*g", 9, ""}, {"%.*f", 10, ", printed as C's printf rounds"},
               {"%.*g", 16, ", printed as C's printf rounds"}, {nullptr, 0, ", printed as the shortest text of each double"}};
  for (const auto& c : cases) {
    const Verdict verdict = check(printed_run(run, c.format, c.digits));
    EXPECT_EQ(verdict_line("t", verdict), "t: identical to the exact run: " + std::string(first.method->label) + " on the " +
                                               first.model->label + ", " + std::to_string(own_count(first)) + " steps" + c.said)
        << (c.format ? c.format : "shortest") << " " << c.digits;
  }
}

// Runs of two methods that print the same digits: on the oscillator, 400
// steps of modified Euler and of Runge-Kutta, a row every 100 steps, to one
// significant digit. The table is both runs, and the verdict names both;
// a table only one run prints names that one alone.
TEST(SameDigits, ATableThatTwoRunsPrintNamesBoth) {
  Candidate modified, runge_kutta;
  ASSERT_EQ(make_experiment("modified-euler", "cubic-oscillator", 400, modified.experiment), nullptr);
  ASSERT_EQ(make_experiment("runge-kutta", "cubic-oscillator", 400, runge_kutta.experiment), nullptr);
  modified.layout = runge_kutta.layout = {400, 100, false};
  const std::string text = printed_run(runge_kutta, "%.*g", 1);
  ASSERT_EQ(text, printed_run(modified, "%.*g", 1));
  const Verdict verdict = check(text);
  const std::string said = verdict_line("t", verdict);
  ASSERT_EQ(verdict.outcome, Outcome::identical) << said;
  EXPECT_TRUE(names_run(verdict, "modified-euler", "cubic-oscillator", 400)) << said;
  EXPECT_TRUE(names_run(verdict, "runge-kutta", "cubic-oscillator", 400)) << said;
  for (const char* run : {"modified Euler on the damped cubic oscillator, 400 steps",
                          "classical Runge-Kutta on the damped cubic oscillator, 400 steps"})
    EXPECT_NE(said.find(run), std::string::npos) << run << " unnamed: " << said;
  EXPECT_NE(said.find("; and to the exact run: "), std::string::npos) << said;
  EXPECT_NE(said.find(": on this model they print the same digits"), std::string::npos) << said;
  EXPECT_NE(verdict_details(verdict).find("  the same digits: "), std::string::npos) << verdict_details(verdict);
  const Verdict one = check(printed_run(runge_kutta, "%.*g", 17));
  ASSERT_EQ(one.outcome, Outcome::identical);
  EXPECT_TRUE(one.also_identical.empty()) << verdict_line("t", one);
  EXPECT_EQ(verdict_line("t", one).find("print the same digits"), std::string::npos);
}

// --- a class's tables -------------------------------------------------------

// Slips in a model, as a learner types them.
void rotation_with_a_sign_slip(double, const State& y, State& dydt) {
  dydt[0] = y[1];
  dydt[1] = -y[0];
}

void oscillator_with_damping_0_015(double, const State& y, State& dydt) {
  dydt[0] = y[1];
  const double s = 0.015 * y[1] + 2 * y[0];
  const double c = ((0.2 * y[0]) * y[0]) * y[0];
  dydt[1] = (-(s + c)) / 0.01;
}

// What a learner's program ran: a method on a model at the lab's count, or
// with the loop run over another count of the same h, another h, or
// another model; a row every `stride` steps.
struct LearnersRun {
  const char* method;
  const char* model;
  long steps;
  long loop_steps = 0;  // steps the loop ran, when not `steps`
  double h = 0;         // when not the run's own
  RightHandSide rhs = nullptr;
  long stride = 1;
};

std::function<void(RowSink&)> walk_of(const LearnersRun& run) {
  Candidate candidate;
  EXPECT_EQ(make_experiment(run.method, run.model, run.steps, candidate.experiment), nullptr);
  RunPlan plan = candidate.experiment.plan;
  if (run.h != 0) plan.h = run.h;
  if (run.rhs != nullptr) plan.rhs = run.rhs;
  const Layout layout = {run.loop_steps != 0 ? run.loop_steps : run.steps, run.stride, false};
  return [plan, layout](RowSink& sink) { walk_plan(plan, layout, sink); };
}

std::string printed(const LearnersRun& run, const char* format, int digits) {
  PrintfRows rows(format, digits);
  walk_of(run)(rows);
  return rows.text;
}

std::string as_file(const LearnersRun& run) { return table_text(TableForm::file, walk_of(run)); }

// The rows of a variant of a run, printed by a printer.
std::string variant_printed(const LearnersRun& run, const char* id, const char* format, int digits) {
  Candidate candidate;
  EXPECT_EQ(make_experiment(run.method, run.model, run.steps, candidate.experiment), nullptr);
  candidate.layout = {run.steps, run.stride, false};
  for (const Trial& trial : variant_trials(candidate, table_of_form(TableForm::file))) {
    if (std::strcmp(trial.id, id) != 0) continue;
    PrintfRows rows(format, digits);
    trial.walk(rows);
    return rows.text;
  }
  ADD_FAILURE() << id << " is no variant of " << run.method << " on " << run.model;
  return "";
}

std::string first_lines(const std::string& text, long count) {
  std::size_t end = 0;
  for (long i = 0; i < count; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

struct StudentTable {
  const char* name;
  std::function<std::string()> make;
  Outcome outcome;
  const char* said;  // in the verdict's line, after the file's name
  long first_row;    // -1 where no row differs, -2 where any may
  const char* variant;  // reproducing it, or ""
  RunRequest request = {};
};

const LearnersRun euler = {"euler", "rotation", 600};
const LearnersRun modified = {"modified-euler", "rotation", 600};
const LearnersRun runge_kutta = {"runge-kutta", "cubic-oscillator", 200};

const StudentTable student_tables[] = {
    // Correct work, printed by the tools learners use.
    {"printf_10_decimals", [] { return printed(euler, "%.*f", 10); }, Outcome::identical,
     "identical to the exact run: explicit Euler on the rotation, 600 steps, printed as C's printf rounds", -1, ""},
    {"printf_16_digits", [] { return printed(modified, "%.*g", 16); }, Outcome::identical,
     "identical to the exact run: modified Euler on the rotation, 600 steps, printed as C's printf rounds", -1, ""},
    {"printf_15_exponent", [] { return printed(runge_kutta, "%.*e", 15); }, Outcome::identical,
     "identical to the exact run: classical Runge-Kutta on the damped cubic oscillator, 200 steps, printed as C's printf "
     "rounds", -1, ""},
    {"python_print", [] { return printed(euler, nullptr, 0); }, Outcome::identical,
     "identical to the exact run: explicit Euler on the rotation, 600 steps, printed as the shortest text of each double",
     -1, ""},
    {"minus_zero", [] {
       std::string text = as_file(euler);
       text.replace(text.find("    0.000000\n") - 1, 13, "   -0.000000\n");
       return text;
     }, Outcome::identical,
     "identical to the exact run: explicit Euler on the rotation, 600 steps, \xe2\x88\x92" "0 printed where the run has +0",
     -1, ""},
    // Variants printed by them.
    {"python_print_fma", [] { return variant_printed(modified, "fma", nullptr, 0); }, Outcome::differs,
     "differs from the exact run of modified Euler on the rotation, 600 steps: ", 2, "fma"},
    {"printf_17_digits_grouped_sum", [] { return variant_printed(runge_kutta, "rk-sum-grouped", "%.*g", 17); },
     Outcome::differs, "differs from the exact run of classical Runge-Kutta on the damped cubic oscillator, 200 steps: ", -2,
     "rk-sum-grouped"},
    {"python_print_reordered_corrector", [] { return variant_printed(modified, "corrector-reordered", nullptr, 0); },
     Outcome::differs, "differs from the exact run of modified Euler on the rotation, 600 steps: ", -2,
     "corrector-reordered"},
    // The slips of one method or model, each printed another way.
    {"semi_implicit_euler", [] { return variant_printed(euler, "semi-implicit-euler", "%.*f", 8); }, Outcome::differs,
     "differs from the exact run of explicit Euler on the rotation, 600 steps: ", -2, "semi-implicit-euler"},
    {"explicit_midpoint", [] { return variant_printed(modified, "explicit-midpoint", nullptr, 0); }, Outcome::differs,
     "differs from the exact run of modified Euler on the rotation, 600 steps: ", -2, "explicit-midpoint"},
    {"runge_kutta_textbook_sum", [] { return variant_printed(runge_kutta, "rk-textbook-sum", "%.*e", 16); },
     Outcome::differs, "differs from the exact run of classical Runge-Kutta on the damped cubic oscillator, 200 steps: ",
     -2, "rk-textbook-sum"},
    {"times_hundred", [] { return variant_printed(runge_kutta, "times-hundred", "%.*g", 17); }, Outcome::differs,
     "differs from the exact run of classical Runge-Kutta on the damped cubic oscillator, 200 steps: ", -2,
     "times-hundred"},
    {"float_coefficients", [] { return variant_printed(runge_kutta, "float-coefficients", "%.*f", 9); },
     Outcome::differs, "differs from the exact run of classical Runge-Kutta on the damped cubic oscillator, 200 steps: ",
     -2, "float-coefficients"},
    {"float_step", [] { return variant_printed(euler, "float-step", "%.*g", 12); }, Outcome::differs,
     "differs from the exact run of explicit Euler on the rotation, 600 steps: ", -2, "float-step"},
    // pi to 14 decimals in the step: found among the rounded pi tried.
    {"pi_to_14_decimals", [] { return printed({"euler", "rotation", 600, 0, (2 * 3.14159265358979) / 600}, "%.*g", 17); },
     Outcome::differs, "differs from the exact run of explicit Euler on the rotation, 600 steps: ", -2, "rounded-pi"},
    // 128 times the steps, printed at the program's own rows: the largest
    // count searched.
    {"steps_times_128", [] { return as_file({"euler", "rotation", 76800, 0, 0, nullptr, 128}); }, Outcome::identical,
     "identical to the exact run: explicit Euler on the rotation, 76", -1, ""},
    // Cut short and run on.
    {"cut_short", [] { return first_lines(as_file(euler), 300); }, Outcome::differs,
     "differs from the exact run of explicit Euler on the rotation, 600 steps: rows 0\xe2\x80\x93" "299 are the run "
     "exactly; rows 300\xe2\x80\x93" "600 are missing", -1, ""},
    {"cut_short_named", [] { return first_lines(as_file(euler), 300); }, Outcome::differs,
     "differs from the exact run of explicit Euler on the rotation, 600 steps: rows 0\xe2\x80\x93" "299 are the run "
     "exactly; rows 300\xe2\x80\x93" "600 are missing", -1, "", {"euler", "rotation", 600, "600"}},
    {"stopped_one_step_early", [] { return as_file({"euler", "rotation", 600, 599}); }, Outcome::differs,
     "differs from the exact run of explicit Euler on the rotation, 600 steps: rows 0\xe2\x80\x93" "599 are the run "
     "exactly; row 600 is missing: the loop stopped one step early", -1, ""},
    {"ran_on_twice_as_long", [] { return as_file({"euler", "rotation", 600, 1200}); }, Outcome::differs,
     "differs from the exact run of explicit Euler on the rotation, 600 steps: rows 0\xe2\x80\x93" "600 are the run "
     "exactly; then 600 more rows: the loop ran 1,200 steps", -1, ""},
    {"one_step_too_many", [] { return printed({"modified-euler", "rotation", 600, 601}, "%.*g", 12); }, Outcome::differs,
     "differs from the exact run of modified Euler on the rotation, 600 steps: rows 0\xe2\x80\x93" "600 are the run "
     "exactly; then 1 more row: the loop ran 601 steps, one step too many", -1, ""},
    // Slips in the model or the step: no method blamed.
    {"rotation_sign_slip", [] { return as_file({"euler", "rotation", 600, 0, 0, rotation_with_a_sign_slip}); },
     Outcome::differs,
     "differs from every method's run on the rotation: no method on this model reproduces your rows; your right-hand "
     "side or step may differ: first at row 1; your y1 has the opposite sign from row 1", 1, ""},
    {"damping_0_015", [] { return as_file({"runge-kutta", "cubic-oscillator", 200, 0, 0, oscillator_with_damping_0_015}); },
     Outcome::differs,
     "differs from every method's run on the damped cubic oscillator: no method on this model reproduces your rows; your "
     "right-hand side or step may differ: first at row 1", 1, ""},
    {"step_ten_times_larger", [] { return as_file({"runge-kutta", "cubic-oscillator", 200, 0, 0.025}); }, Outcome::differs,
     "differs from every method's run on the damped cubic oscillator: no method on this model reproduces your rows; your "
     "right-hand side or step may differ: first at row 1; your t grows by 0.025000 a row, the run's by 0.002500", 1, ""},
    // The method named is not the table's: the named one is held against it.
    {"another_method_named", [] { return as_file(euler); }, Outcome::differs,
     "differs from the exact run of modified Euler on the rotation, 600 steps: 600 of 601 rows, the first row 1, by up to",
     1, "", {"modified-euler", nullptr, 0, nullptr}},
};

class StudentTables : public ::testing::TestWithParam<StudentTable> {};

TEST_P(StudentTables, GetTheVerdictATeacherWouldGive) {
  const StudentTable& c = GetParam();
  const Verdict verdict = check(c.make(), c.request);
  const std::string said = verdict_line("table", verdict);
  ASSERT_EQ(verdict.outcome, c.outcome) << said << "\n" << verdict_details(verdict);
  EXPECT_EQ(said.substr(0, 7 + std::strlen(c.said)), "table: " + std::string(c.said)) << verdict_details(verdict);
  if (c.first_row != -2) {
    EXPECT_EQ(verdict.first_row, c.first_row) << said;
  }
  std::set<std::string> reproducing;
  for (const NamedVariant& variant : verdict.reproducing) reproducing.insert(variant.id);
  if (*c.variant != '\0') {
    EXPECT_EQ(reproducing.count(c.variant), 1u) << said;
  } else {
    EXPECT_TRUE(reproducing.empty()) << said;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StudentTables, ::testing::ValuesIn(student_tables),
                         [](const ::testing::TestParamInfo<StudentTable>& info) { return std::string(info.param.name); });

// --- one field changed ------------------------------------------------------

// Adds `delta` units of its last digit to the field: decimal digits with
// carries, the point kept in place; hexadecimal, to the fraction's digits.
std::string changed_field(std::string field, long delta) {
  const bool hex = field.find("0x") != std::string::npos;
  const std::size_t end = hex ? field.find('p') : field.size();
  const int base = hex ? 16 : 10;
  const bool negative = field[0] == '-';
  long carry = negative ? -delta : delta;
  for (std::size_t i = end; i-- > 0 && carry != 0;) {
    if (field[i] == '.' || field[i] == '-' || field[i] == 'x') continue;
    const char* digits = "0123456789abcdef";
    long digit = static_cast<long>(std::strchr(digits, field[i]) - digits) + carry;
    carry = 0;
    while (digit < 0) {
      digit += base;
      --carry;
    }
    carry += digit / base;
    field[i] = digits[digit % base];
  }
  EXPECT_EQ(carry, 0) << "the change ran past the field's first digit";
  return field;
}

// The row's `column`-th field changed in the text; rows counted from the
// first line that starts with a digit or a sign.
std::string with_changed_field(const std::string& text, long row, int column, long delta) {
  std::size_t line = 0;
  for (long seen = -1;; line = text.find('\n', line) + 1) {
    const char first = text[text.find_first_not_of(' ', line)];
    if ((first >= '0' && first <= '9') || first == '-') ++seen;
    if (seen == row) break;
  }
  std::size_t start = line;
  for (int c = 0; c <= column; ++c) {
    start = text.find_first_not_of(' ', c == 0 ? start : text.find(' ', start));
  }
  const std::size_t end = text.find_first_of(" \n", start);
  return text.substr(0, start) + changed_field(text.substr(start, end - start), delta) + text.substr(end);
}

struct Change {
  const char* program;
  const char* file;
  long row;  // -1 for the last
  int column;
  long delta;
};

const Change changes[] = {
    {"oneslope", "1.txt", 12, 1, 3},        {"oneslope", "console.txt", 5, 2, -1},
    {"fourslope", "1.txt", 1, 2, 1000},     {"fourslope", "states.txt", 7, 0, 1},
    {"fourslope", "states.txt", -1, 1, -2}, {"twoslope", "1.txt", -1, 1, -2},
    {"twoslope", "console.txt", -1, 0, 1},
};

class ChangedField : public ::testing::TestWithParam<Change> {};

TEST_P(ChangedField, IsFoundAtItsRowWithItsSize) {
  const Change& change = GetParam();
  const Program& program = program_named(change.program);
  const std::string kept = read_file(kept_outputs / program.name / change.file);
  const long rows = std::string(change.file) == "console.txt" ? 21 : own_count(program) + 1;
  const long row = change.row < 0 ? rows - 1 : change.row;
  const Verdict verdict = check(with_changed_field(kept, row, change.column, change.delta));
  const std::string said = verdict_line(change.file, verdict);
  ASSERT_EQ(verdict.outcome, Outcome::differs) << said;
  EXPECT_STREQ(verdict.method->id, program.method->id) << said;
  EXPECT_EQ(verdict.steps, own_count(program)) << said;
  EXPECT_EQ(verdict.first_row, row) << said;
  EXPECT_EQ(verdict.rows_differing, 1) << said;
  EXPECT_EQ(verdict.largest, static_cast<double>(change.delta < 0 ? -change.delta : change.delta)) << said;
  EXPECT_EQ(verdict.largest_column, change.column) << said;
  EXPECT_EQ(verdict.first_units[change.column], static_cast<double>(change.delta)) << said;
  EXPECT_TRUE(verdict.reproducing.empty()) << said;
  EXPECT_NE(said.find("no variant reproduces it"), std::string::npos) << said;
}

std::string change_name(const ::testing::TestParamInfo<Change>& info) {
  const Change& c = info.param;
  return name_of(std::string(c.program) + "_" + c.file +
                 "_row" + (c.row < 0 ? "last" : std::to_string(c.row)) + "_column" + std::to_string(c.column));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangedField, ::testing::ValuesIn(changes), change_name);

// y1 of fourslope's row 1 moved onto modified Euler's at 400 steps (a row
// every 2): that run is then nearer in the row where both part from the
// table, by 348 units of y0 against 80870, yet differs in 200 rows; the
// table must stay Runge-Kutta's with one row changed.
INSTANTIATE_TEST_SUITE_P(OntoAnotherRun, ChangedField, ::testing::Values(Change{"fourslope", "1.txt", 1, 2, -80870}),
                         change_name);

}  // namespace
