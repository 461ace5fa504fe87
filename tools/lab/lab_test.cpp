// The lab's arithmetic, texts, checks of links and its runs against what
// is known of them: closed forms and constants worked out with mpmath at 50
// digits, the programs' kept outputs, and the convergence study of every
// method kept in tools/lab/expected/ for each model (after a deliberate
// change, or a new method in the list:
//   slopes-lab [--references DIR] convergence MODEL METHOD,METHOD,...
//       > tools/lab/expected/MODEL-convergence.txt
// with every method of `slopes-runs methods`; here for the models with a
// closed form, in lab_reference_test.py for those with a reference, which
// needs mpmath to make).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "circle_functions.hpp"
#include "convergence.hpp"
#include "difference_plot.hpp"
#include "double_double.hpp"
#include "exponential.hpp"
#include "fixed_log.hpp"
#include "json_out.hpp"
#include "lab_model.hpp"
#include "lab_query.hpp"
#include "lab_run.hpp"
#include "lab_view.hpp"
#include "model_truth.hpp"
#include "number_texts.hpp"
#include "plot.hpp"
#include "plot_window.hpp"
#include "run_table.hpp"
#include "stability.hpp"
#include "step_view.hpp"
#include "tools/experiment.hpp"
#include "tools/file_rows.hpp"
#include "tools/program_list.hpp"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return file ? text.str() : "(missing: " + path + ")";
}

// A double-double's distance from hi + lo given.
double distance(const DoubleDouble& value, double hi, double lo) {
  const DoubleDouble d = value - DoubleDouble{hi, lo};
  return std::fabs(d.hi + d.lo);
}

TEST(DoubleDouble, ProductsAndSumsAreExact) {
  // (2^27 + 1)^2 = 2^54 + 2^28 + 1 needs 55 bits: the 1 is the rounding error.
  const DoubleDouble square = exact_product(134217729.0, 134217729.0);
  EXPECT_EQ(square.hi, 18014398777917440.0);
  EXPECT_EQ(square.lo, 1.0);
  // 0.1 * 3 rounds up to 0.30000000000000004 by 2^-55 exactly.
  const DoubleDouble tenths = exact_product(0.1, 3.0);
  EXPECT_EQ(tenths.hi, 0.30000000000000004);
  EXPECT_EQ(tenths.lo, -0x1p-55);
  const DoubleDouble sum = exact_sum(1.0, 0x1p-60);
  EXPECT_EQ(sum.hi, 1.0);
  EXPECT_EQ(sum.lo, 0x1p-60);
  // A third and three thirds: the error of 1/3 in double shows, and goes.
  const DoubleDouble third = double_double(1.0) / 3.0;
  EXPECT_EQ(third.hi, 1.0 / 3.0);
  const DoubleDouble one = third * 3.0;
  EXPECT_EQ(one.hi + one.lo, 1.0);
  EXPECT_LT(std::fabs((one - double_double(1.0)).hi), 1e-31);
  EXPECT_EQ(difference(1.0, third * 3.0), 0.0);
}

struct CircleCase {
  const char* name;
  DoubleDouble t;
  double cos_hi, cos_lo, sin_hi, sin_lo;
};

// cos and sin at 50 digits (mpmath), as hi + lo.
const CircleCase circle_cases[] = {
    {"one", {1.0, 0.0}, 0x1.14a280fb5068cp-1, -0x1.b71edcc9344bcp-55, 0x1.aed548f090ceep-1, 0x1.06374f484e288p-59},
    {"two and a half",
     {2.5, 0.0},
     -0x1.9a2f7ef858b7dp-1,
     -0x1.587cfaa17e973p-56,
     0x1.326af0dcfcab1p-1,
     -0x1.fd42734161659p-55},
    // 600 h exactly, h = (2 pi) / 600 in doubles: 2.4e-16 short of 2 pi.
    {"a period of the rotation's steps",
     {0x1.921fb54442d17p+2, 0x1.d000000000000p-52},
     0x1.0000000000000p+0,
     -0x1.5a7d6b4a06dfdp-102,
     -0x1.a5313198a2e03p-51,
     -0x1.c1cd129024dfdp-105},
    {"a thousand and a quarter",
     {1000.25, 0.0},
     0x1.5c7d948a31cf2p-2,
     -0x1.77d0ef4326e84p-58,
     0x1.e1702343c0531p-1,
     0x1.09c49d5df775fp-56},
};

// To about 31 digits of 1, and of t, which the reduction by pi/2 carries:
// sin(600 h) = -7.3e-16 is right to 10^-32.
TEST(CosSin, AgreeWithMpmathToAboutThirtyOneDigits) {
  for (const CircleCase& c : circle_cases) {
    const CosSin turn = cos_sin(c.t);
    const double bound = 1e-31 * (1 + c.t.hi);
    EXPECT_LT(distance(turn.cos, c.cos_hi, c.cos_lo), bound) << c.name;
    EXPECT_LT(distance(turn.sin, c.sin_hi, c.sin_lo), bound) << c.name;
  }
  const CosSin zero = cos_sin(double_double(0.0));
  EXPECT_EQ(zero.cos.hi, 1.0);
  EXPECT_EQ(zero.sin.hi, 0.0);
}

TEST(FixedLog, ExactAtPowersOfTwoAndCloseElsewhere) {
  for (int k = -1070; k <= 1020; k += 7) EXPECT_EQ(fixed_log2(std::ldexp(1.0, k)), k) << k;
  // log2 3 = 1.5849625007211561814537389439478165087598144076925 (mpmath).
  EXPECT_NEAR(fixed_log2(3.0), 1.5849625007211562, 4e-16);
  EXPECT_NEAR(fixed_log2(16.0 / 1.5), 3.4150374992788438, 8e-16);
  EXPECT_NEAR(fixed_log10(1e-12), -12.0, 4e-15);
  // An observed order: the error falling 16 times is 4.
  EXPECT_NEAR(fixed_log2(2.579e-2 / 1.612e-3), 3.9998, 1e-4);
}

struct TextCase {
  double value;
  int digits;
  const char* scientific;
  const char* decimals;
};

// Both texts round half away from zero from the 17 digits, where printf
// would round the exact value to even: 0.125 is "0.13" here.
const TextCase text_cases[] = {
    {1.5e-5, 4, "1.500e-05", "0.0000"},
    {-600, 2, "-6.0e+02", "-600.00"},
    {0.0, 4, "0.000e+00", "0.0000"},
    {-0.0, 3, "0.00e+00", "0.000"},
    {9.9996, 4, "1.000e+01", "9.9996"},
    {0.125, 2, "1.3e-01", "0.13"},
    {-0.004, 2, "-4.0e-03", "-0.00"},
    {99.996, 2, "1.0e+02", "100.00"},
    {1e-300, 3, "1.00e-300", "0.000"},
    {2.5e300, 2, "2.5e+300", "2.5000000000000001e+300"},
    {NAN, 4, "nan", "nan"},
    {-INFINITY, 4, "-inf", "-inf"},
};

TEST(NumberTexts, ScientificAndDecimals) {
  for (const TextCase& c : text_cases) {
    char text[max_lab_number_text + 1];
    text[format_scientific(c.value, c.digits, text)] = '\0';
    EXPECT_STREQ(text, c.scientific) << c.value;
    text[format_decimals(c.value, c.digits, text)] = '\0';
    EXPECT_STREQ(text, c.decimals) << c.value;
  }
}

TEST(NumberTexts, AllDigitsNameTheDouble) {
  const std::pair<double, const char*> cases[] = {{0.010471975511965976, "0.010471975511965976"},
                                                  {0.0025, "0.0025000000000000001"},
                                                  {0.5, "0.5"},
                                                  {600, "600"},
                                                  {-2.5e-7, "-0.00000024999999999999999"},
                                                  {0.0, "0"}};
  for (const auto& c : cases) {
    char text[max_lab_number_text + 1];
    text[format_all_digits(c.first, text)] = '\0';
    EXPECT_STREQ(text, c.second);
    EXPECT_EQ(std::strtod(text, nullptr), c.first) << text;
  }
}

const Program& first_program() { return **program_list.begin(); }

std::string first_query(const std::string& rest) {
  return std::string("model=") + first_program().model->id + "&methods=" + first_program().method->id + rest;
}

TEST(LabQuery, ReadsLinksAndGivesThemBack) {
  LabQuery query;
  QueryProblem problem;
  const std::string hash(64, 'A');
  const std::string escaped = std::string("model=") + first_program().model->id +
                              "&methods=" + first_program().method->id +
                              "&steps=%20%30600%20&sha=" + first_program().method->id + "%3A" + hash;
  ASSERT_TRUE(parse_lab_query(escaped.c_str(), query, problem)) << problem.message;
  EXPECT_EQ(query.model, first_program().model);
  ASSERT_EQ(query.method_count, 1);
  EXPECT_EQ(query.steps, 600);
  EXPECT_EQ(std::string(query.sha[0]), std::string(64, 'a'));
  char text[max_query_text];
  format_lab_query(query, text);
  EXPECT_EQ(std::string(text), first_query("&steps=600"));
  // Every method of the list, once each, in the order given.
  std::string all;
  int count = 0;
  for (const Program* program : program_list) {
    if (!program_list.introduces_method(*program)) continue;
    all = program->method->id + (all.empty() ? "" : "," + all);
    ++count;
  }
  const std::string every = std::string("model=") + first_program().model->id + "&methods=" + all + "&steps=1000000";
  ASSERT_TRUE(parse_lab_query(every.c_str(), query, problem)) << problem.message;
  EXPECT_EQ(query.method_count, count);
  EXPECT_EQ(query.steps, max_experiment_steps);
}

struct BadQuery {
  std::string text;
  const char* field;
  const char* words;
};

TEST(LabQuery, NamesWhatIsWrongBesideItsField) {
  const std::string hash(64, '0');
  const std::string method = first_program().method->id;
  const BadQuery cases[] = {
      {"", "link", "nothing after"},
      {"model", "link", "name=value"},
      {first_query("&steps=1&&"), "link", "empty field"},
      {first_query("&steps=1&colour=red"), "link", "\"colour\""},
      {first_query("&steps=1&steps=2"), "link", "steps is given twice"},
      {"methods=" + method + "&steps=1", "model", "missing"},
      {"model=pendulum&methods=" + method + "&steps=1", "model", "\"pendulum\""},
      {std::string("model=") + first_program().model->id + "&steps=1", "methods", "missing"},
      {std::string("model=") + first_program().model->id + "&methods=&steps=1", "methods", "none chosen"},
      {std::string("model=") + first_program().model->id + "&methods=leapfrog&steps=1", "methods", "\"leapfrog\""},
      {std::string("model=") + first_program().model->id + "&methods=" + method + ",," + method + "&steps=1", "methods",
       "empty name"},
      {std::string("model=") + first_program().model->id + "&methods=" + method + "," + method + "&steps=1", "methods",
       "named twice"},
      {first_query(""), "steps", "missing"},
      {first_query("&steps="), "steps", "none given"},
      {first_query("&steps=0"), "steps", "no step at all"},
      {first_query("&steps=000"), "steps", "no step at all"},
      {first_query("&steps=-3"), "steps", "negative"},
      {first_query("&steps=1.5"), "steps", "not a whole number"},
      {first_query("&steps=1e3"), "steps", "not a whole number"},
      {first_query("&steps=+5"), "steps", "not a whole number"},
      {first_query("&steps=1000001"), "steps", "above 1000000"},
      {first_query("&steps=99999999999999999999999999"), "steps", "above 1000000"},
      {first_query("&steps=5&sha=" + method + ":abc"), "sha", "not 64 hexadecimal digits"},
      {first_query("&steps=5&sha=" + method + ":" + hash + "0"), "sha", "not 64 hexadecimal digits"},
      {first_query("&steps=5&sha=" + method + ":" + std::string(63, '0') + "g"), "sha", "not 64 hexadecimal"},
      {first_query("&steps=5&sha=" + hash), "sha", "not METHOD:HASH"},
      {first_query("&steps=5&sha=leapfrog:" + hash), "sha", "no method of this experiment"},
      {first_query("&steps=5&sha=" + method + ":" + hash + "," + method + ":" + hash), "sha", "two hashes"},
  };
  for (const BadQuery& c : cases) {
    LabQuery query;
    QueryProblem problem;
    EXPECT_FALSE(parse_lab_query(c.text.c_str(), query, problem)) << c.text;
    EXPECT_STREQ(problem.field, c.field) << c.text << ": " << problem.message;
    EXPECT_NE(std::strstr(problem.message, c.words), nullptr) << c.text << ": " << problem.message;
  }
}

TEST(PickStates, EvenlySpreadAndAtTheConsoleTimes) {
  StatePicks picks;
  pick_states(75, 374, 20, picks);
  ASSERT_EQ(picks.sample_count, 76);
  for (int i = 0; i < picks.sample_count; ++i) EXPECT_EQ(picks.samples[i], i);
  pick_states(1000000, 374, 20, picks);
  ASSERT_EQ(picks.sample_count, 374);
  EXPECT_EQ(picks.samples[0], 0);
  EXPECT_EQ(picks.samples[373], 1000000);
  for (int i = 1; i < picks.sample_count; ++i) EXPECT_GT(picks.samples[i], picks.samples[i - 1]);
  ASSERT_EQ(picks.row_count, 21);
  for (int i = 0; i < picks.row_count; ++i) EXPECT_EQ(picks.rows[i], 50000L * i);
  // 25 steps for 20 console times: the nearest, halves up, each once.
  pick_states(25, 374, 20, picks);
  const std::vector<long> rows(picks.rows, picks.rows + picks.row_count);
  EXPECT_EQ(rows, (std::vector<long>{0, 1, 3, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 18, 19, 20, 21, 23, 24, 25}));
  pick_states(3, 374, 20, picks);
  EXPECT_EQ(std::vector<long>(picks.rows, picks.rows + picks.row_count), (std::vector<long>{0, 1, 2, 3}));
}

std::string run_to_text(const RunPlan& plan) {
  std::FILE* file = std::tmpfile();
  write_file_rows(plan, file, [](long) {});
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  const std::size_t read = std::fread(&text[0], 1, text.size(), file);
  std::fclose(file);
  text.resize(read);
  return text;
}

// At a program's own count the lab runs the program's run: its "1.txt",
// and a table whose rows begin with its console rows.
TEST(LabRun, AtTheProgramsCountIsTheProgramsOwn) {
  for (const Program* program : program_list) {
    const LabModel lab = lab_model(*program->model);
    Experiment experiment;
    ASSERT_EQ(make_experiment(program->method->id, program->model->id, lab.own_steps, experiment), nullptr);
    const std::string expected = std::string(EXPECTED_OUTPUTS) + "/" + program->name;
    EXPECT_EQ(run_to_text(experiment.plan), read_file(expected + "/1.txt")) << program->name;

    StatePicks picks;
    pick_states(lab.own_steps, 300, lab.plan.block_count, picks);
    static LabRun run;
    run_lab(experiment, picks, run);
    Truth truth;
    prepare_truth(*program->model, lab.plan.y_init, lab.interval, "/nonexistent", truth);
    static TextBuffer text;
    text.clear();
    run_table(run, picks, experiment.plan.h, truth, text);
    std::istringstream console(read_file(expected + "/console.txt"));
    std::istringstream table(text.text());
    std::string row;
    std::string line;
    for (int skip = 0; skip < 3; ++skip) std::getline(console, row);  // banner, blank line, header
    std::getline(table, line);                                        // the table's header
    int rows = 0;
    while (std::getline(console, row)) {
      ASSERT_TRUE(static_cast<bool>(std::getline(table, line))) << program->name;
      EXPECT_EQ(line.substr(0, row.size()), row) << program->name;
      ++rows;
    }
    EXPECT_FALSE(static_cast<bool>(std::getline(table, line))) << program->name << ": more rows than the console";
    EXPECT_EQ(rows, lab.plan.block_count + 1);
  }
}

// The study of every method on a model with a closed form, as kept.
TEST(Convergence, TheTableOfAModelWithAClosedFormIsKept) {
  static ConvergenceSeries series[max_lab_methods];
  int methods = 0;
  for (const Program* program : program_list)
    if (program_list.introduces_method(*program)) series[methods++].method = program->method;
  int models = 0;
  for (std::size_t i = 0; i < program_list.model_count(); ++i) {
    const Model* const model = program_list.model_at(i).model;
    const LabModel lab = lab_model(*model);
    Truth truth;
    prepare_truth(*model, lab.plan.y_init, lab.interval, "/nonexistent", truth);
    if (truth.kind != TruthKind::exact) continue;
    for (int m = 0; m < methods; ++m) convergence_series(*series[m].method, lab, truth, series[m]);
    static TextBuffer text;
    text.clear();
    convergence_table(series, methods, lab, text);
    EXPECT_FALSE(text.overflowed());
    EXPECT_EQ(std::string(text.text()),
              read_file(std::string(LAB_EXPECTED) + "/" + model->id + "-convergence.txt"))
        << model->id;
    ++models;
  }
  EXPECT_GE(models, 2);
}

}  // namespace

TEST(PlotAxes, TwoAxesHaveTheirZerosLevelAndHoldTheirRanges) {
  struct Ranges {
    double a_lo, a_hi, b_lo, b_hi;
  };
  const Ranges cases[] = {
      {-6, 10, -274, 100},  // the cubic oscillator's y0 and y1
      {0, 10, -5, 5},       // one range above zero
      {-3, -1, 2, 8},       // one wholly below zero, one wholly above
      {-4, -2, -9, -1},     // both below
      {1, 2, 3, 4},         // both above
  };
  for (const Ranges& c : cases) {
    Axis a;
    Axis b;
    level_zero_axes(c.a_lo, c.a_hi, c.b_lo, c.b_hi, 0.05, a, b);
    EXPECT_LE(a.lo, c.a_lo);
    EXPECT_GE(a.hi, c.a_hi);
    EXPECT_LE(b.lo, c.b_lo);
    EXPECT_GE(b.hi, c.b_hi);
    EXPECT_NEAR(a.lo / (a.hi - a.lo), b.lo / (b.hi - b.lo), 1e-12) << c.a_lo << " " << c.b_lo;
  }
}

// What was written to `out`, a temporary file, which is then closed.
std::string read_back(std::FILE* out) {
  std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  text.resize(std::fread(&text[0], 1, text.size(), out));
  std::fclose(out);
  return text;
}

// What JsonOut wrote, as text.
template <typename Write>
std::string json_of(Write write) {
  std::FILE* out = std::tmpfile();
  JsonOut json(out);
  write(json);
  const std::string text = read_back(out);
  return text;
}

// Every text the lab shows reaches the page through these strings: one
// quote or control character left bare breaks the whole view.
TEST(JsonOut, EscapesWhatAStringCannotHoldAndSeparatesValues) {
  const struct {
    const char* text;
    const char* json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"say \"yes\"", "\"say \\\"yes\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"two\nlines\tand a tab", "\"two\\nlines\\tand a tab\""},
      {"bell\x07", "\"bell\\u0007\""},
      {"\x1f", "\"\\u001f\""},
      {"h\xc2\xb9 \xe2\x88\x9d", "\"h\xc2\xb9 \xe2\x88\x9d\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(json_of([&](JsonOut& json) { json.string(c.text); }), c.json) << c.text;
  }
  EXPECT_EQ(json_of([](JsonOut& json) {
              json.begin_object();
              json.field("a", "x");
              json.key("b");
              json.begin_array();
              json.integer(-3);
              json.pixel(12.34);
              json.pixel(-0.26);
              json.boolean(true);
              json.end_array();
              json.field("c", 7);
              json.end_object();
            }),
            "{\"a\":\"x\",\"b\":[-3,12.3,-0.3,true],\"c\":7}");
}

const Method& method_named(const char* id) {
  for (const Program* program : program_list)
    if (std::strcmp(program->method->id, id) == 0) return *program->method;
  ADD_FAILURE() << "no method " << id;
  return *(*program_list.begin())->method;
}

// Where z = hλ lies for each method, against the closed forms of R:
// |1 + z| for explicit Euler, and the regions' known edges.
TEST(Stability, VerdictsAtKnownZ) {
  const struct {
    const char* method;
    Complex z;
    Region where;
    double factor;  // |R(z)|, worked out by hand; 0: not checked
  } cases[] = {
      // Explicit Euler on the imaginary axis: |1 + 0.1i| = √1.01 > 1.
      {"euler", {0, 0.1}, Region::outside, 1.004987562112089},
      {"euler", {-0.5, 0}, Region::inside, 0.5},
      {"euler", {-2.5, 0}, Region::outside, 1.5},
      // Its disc's edge, exactly: |1 + (-2)| = 1 and |1 + 0| = 1.
      {"euler", {-2, 0}, Region::on, 1},
      {"euler", {0, 0}, Region::on, 1},
      // Modified Euler: |1 + z + z²/2| at z = -2 is 1; at iy it is
      // √(1 + y⁴/4) > 1.
      {"modified-euler", {-2, 0}, Region::on, 1},
      {"modified-euler", {0, 1}, Region::outside, 1.118033988749895},
      // Classical Runge-Kutta crosses the imaginary axis at 2√2 ≈ 2.83.
      {"runge-kutta", {0, 2.5}, Region::inside, 0},
      {"runge-kutta", {0, 3}, Region::outside, 0},
      {"runge-kutta", {-2.7, 0}, Region::inside, 0},
      {"runge-kutta", {-2.8, 0}, Region::outside, 0},
  };
  for (const auto& c : cases) {
    const Method& method = method_named(c.method);
    ASSERT_TRUE(stability_known(method)) << c.method;
    const StabilityVerdict v = stability_at(method, c.z);
    EXPECT_EQ(v.where, c.where) << c.method << " at " << c.z.re << " + " << c.z.im << "i";
    if (c.factor != 0) {
      EXPECT_NEAR(v.factor, c.factor, 1e-15) << c.method << " at " << c.z.re << " + " << c.z.im << "i";
    }
  }
}

// The rotation's linearisation is itself: λ = ±i, exactly, from the
// model's own right-hand side; the cubic oscillator's at (10, 0) is
// y1' = -(0.15 y1 + (2 + 0.6·100) y0)/0.01: λ = -7.5 ± √6143.75 i.
TEST(Stability, EigenvaluesOfTheModelsLinearisations) {
  for (const Program* program : program_list) {
    Complex lambda[2];
    const LabModel lab = lab_model(*program->model);
    linearisation_eigenvalues(program->model->rhs, 0, lab.plan.y_init, lambda);
    if (std::strcmp(program->model->id, "rotation") == 0) {
      EXPECT_EQ(lambda[0].re, 0);
      EXPECT_EQ(lambda[0].im, 1);
      EXPECT_EQ(lambda[1].im, -1);
    } else {
      EXPECT_NEAR(lambda[0].re, -7.5, 1e-6) << program->name;
      EXPECT_NEAR(lambda[0].im, std::sqrt(6143.75), 1e-6) << program->name;
      EXPECT_EQ(lambda[1].im, -lambda[0].im);
    }
  }
}

// Explicit Euler keeps the stiff decay's fast mode, λ = -50, from growing
// for h = 1/n <= 2/50: from 25 steps up, where 1 + hλ = -1 (on the edge;
// h = 1/25 rounds so that 50 h is exactly 2); 24 steps is outside. Its
// slow mode, λ = -1, from 1 step up (1 + (-1) = 0). Classical
// Runge-Kutta reaches -2.785 on the real axis: 1/n <= 2.785/50, n >= 18.
TEST(Stability, TheLeastStableCountOfTheStiffDecay) {
  ModelEntry stiff;
  ASSERT_TRUE(program_list.find_model("stiff-decay", stiff));
  const Method& euler = method_named("euler");
  EXPECT_EQ(least_stable_count(euler, *stiff.model, -50, 1000000), 25);
  EXPECT_EQ(stability_at(euler, {stiff.model->step_for(24) * -50, 0}).where, Region::outside);
  EXPECT_EQ(least_stable_count(euler, *stiff.model, -1, 1000000), 1);
  EXPECT_EQ(least_stable_count(method_named("runge-kutta"), *stiff.model, -50, 1000000), 18);
  // A mode that grows is stable at no count.
  EXPECT_EQ(least_stable_count(euler, *stiff.model, 1, 1000), 0);
}

// e^x in double-double against mpmath's at 400 bits, rounded to hi + lo
// (exp(mpf(x)) for each double x): within 2·10^-30 of it, relatively.
TEST(Exponential, WithinTwoTimesTenToTheMinusThirtyOfMpmath) {
  const struct {
    DoubleDouble x;
    DoubleDouble e;
  } cases[] = {
      {{-0x1.9000000000000p+5, 0}, {0x1.d257d547e083fp-73, -0x1.47129a7319d46p-128}},
      {{-0x1.0000000000000p+0, 0}, {0x1.78b56362cef38p-2, -0x1.ca8a4270fadf5p-57}},
      {{-0x1.0000000000000p-1, 0}, {0x1.368b2fc6f960ap-1, -0x1.85314b9559e64p-61}},
      {{-0x1.aaaaaaaaaaaabp+1, 0}, {0x1.243dc957d03eep-5, -0x1.4b85d7fdfa8e4p-59}},
      {{-0x1.1111111111111p-5, 0}, {0x1.ef36f2df78404p-1, -0x1.002ed1c9cb299p-62}},
      {{-0x1.b666666666666p+3, 0}, {0x1.2d4ded4836777p-20, 0x1.cdf2f2b1b304ap-76}},
      {{0x1.0000000000000p-2, 0}, {0x1.48b5e3c3e8186p+0, 0x1.9d9ef0eda6eabp-54}},
      {{-0x1.2c00000000000p+9, 0}, {0x1.4dd4d0d12c071p-866, 0x1.2167a13398003p-921}},
      {{0x1.2c00000000000p+9, 0}, {0x1.88a122d234b39p+865, 0x1.2e21a5ab69fdfp+811}},
      // Either side of the reduction's edge, ±ln 2 / 2.
      {{-0x1.62e42fefa39eep-2, 0}, {0x1.6a09e667f3bcdp-1, -0x1.053b3dfe1791bp-60}},
      {{0x1.62e42fefa39efp-2, 0}, {0x1.6a09e667f3bccp+0, 0x1.f68d3de197eeap-54}},
      {{0x1.b7cdfd9d7bdbbp-34, 0}, {0x1.000000006df38p+0, -0x1.3112d8e5e6d4cp-57}},
      {{-0x1.8ffffffffffffp+5, 0}, {0x1.d257d547e0879p-73, 0x1.10c2ad6d6beb7p-128}},
      // -50/3 as hi + lo: the low part counts.
      {{-0x1.0aaaaaaaaaaabp+4, 0x1.5555555555555p-50}, {0x1.f04e08994f954p-25, 0x1.b3abb1a6b13e2p-80}},
  };
  for (const auto& c : cases) {
    const DoubleDouble got = exponential(c.x);
    const DoubleDouble off = got - c.e;
    EXPECT_LE(std::fabs(off.hi + off.lo), 2e-30 * c.e.hi) << std::hexfloat << c.x.hi << " + " << c.x.lo;
  }
}

// The view of an experiment, as the page gets it, without references.
std::string view_of(const char* query, PlotSize size) {
  std::FILE* out = std::tmpfile();
  EXPECT_TRUE(write_lab_view(query, size, "/nonexistent", out)) << query;
  const std::string json = read_back(out);
  return json;
}

// What the view says of a whole run must hold for every state, not only
// those it keeps for its plots and table.
TEST(LabView, SaysWhatTheWholeRunDid) {
  const struct {
    const char* query;
    const char* said;
    const char* not_said;
  } cases[] = {
      // The overflow named by its step, not "at this step".
      {"model=cubic-oscillator&methods=euler&steps=25", "it diverged: its state overflowed at step 16, t = 0.32",
       "at this step"},
      // One step is "this 1 step", not "these 1 steps".
      {"model=rotation&methods=euler&steps=1", "known at every state shown of this 1 step.", "these 1 steps"},
      // At a narrow plot's few hundred samples none reaches the bottom of
      // the circle; the run's own lowest y1 is -10000 to nine digits.
      {"model=rotation&methods=runge-kutta&steps=9600", "lowest -10000, highest 10000", "lowest -9999.89505"},
      // The cubic oscillator's y1 swings 30 times as far as its y0: one
      // scale would draw a sliver 10 px wide. The circle keeps one.
      {"model=cubic-oscillator&methods=runge-kutta&steps=200", "phase plane, scales differ",
       "y1 against y0 on one scale"},
      {"model=rotation&methods=euler&steps=600", "phase plane, one scale", "scales differ"},
      // One step of 0.5 throws the cubic oscillator to 10^9 and 10^11: its
      // ticks are written in those powers, named in the axes' titles, not
      // as ten-digit numbers that run into one another.
      {"model=cubic-oscillator&methods=euler,modified-euler,runge-kutta&steps=1", "\"text\":\"y1 (×10¹¹)\"",
       "\"text\":\"-200000000000\""},
      {"model=cubic-oscillator&methods=euler,modified-euler,runge-kutta&steps=1", "\"text\":\"1.5\"",
       "\"text\":\"2000000000\""},
      // The rotation's z = ±ih lies outside explicit Euler's disc at every
      // h: the circle spirals out by √(1 + h²) a step.
      {"model=rotation&methods=euler&steps=600",
       "\"text\":\"outside: each step multiplies the radius by |R(z)| = 1.0000548296324172 > 1, so the circle "
       "spirals out\"",
       "inside"},
      // Runge-Kutta's |R(ih)| is just below 1 at 600 steps: the circle
      // spirals in, by 1e-14 a step.
      {"model=rotation&methods=runge-kutta&steps=600", "\"text\":\"inside: each step multiplies the radius by",
       "outside"},
      // The stiff decay's fast mode, λ = -50: explicit Euler's 1 + hλ is
      // 0.5 at 100 steps (h = 0.01, z = -0.5), inside, the slow mode's
      // 0.99 the larger; -1.5 at 20 (h = 0.05, z = -2.5), outside, where
      // it flips sign and grows each step. Its bound h <= 2/50 is 25 steps
      // of the interval 1.
      {"model=stiff-decay&methods=euler&steps=100",
       "\"text\":\"inside: |R(z)| = 0.98999999999999999 < 1: near the start each step multiplies a small deviation "
       "along this mode by it, so such deviations die out; at the other z, -0.5: inside, |R(z)| = 0.5; explicit Euler "
       "is stable from 25 steps up\"",
       "outside"},
      {"model=stiff-decay&methods=euler&steps=20", "\"text\":\"outside: |R(z)| = 1.5 > 1:",
       "\"text\":\"inside"},
      {"model=stiff-decay&methods=euler&steps=20", "explicit Euler is stable from 25 steps up", "from 24 steps"},
  };
  for (const auto& c : cases) {
    const std::string json = view_of(c.query, PlotSize{390, 300});
    EXPECT_NE(json.find(c.said), std::string::npos) << c.query << ": " << json.substr(0, 2000);
    EXPECT_EQ(json.find(c.not_said), std::string::npos) << c.query;
  }
}

// Where lines coincide the last drawn shows: Runge-Kutta's goes over the
// Euler methods' whatever the order they were chosen in (the widest
// first), and the truth, dashed, over all.
TEST(LabView, TheMostAccurateLineIsDrawnLastBeneathTheTruth) {
  const std::string json =
      view_of("model=rotation&methods=runge-kutta,modified-euler,euler&steps=600", PlotSize{440, 340});
  for (const char* plot : {"\"id\":\"phase\"", "\"id\":\"y0\"", "\"id\":\"y1\""}) {
    const std::size_t from = json.find(plot);
    const std::size_t to = json.find("\"alt\":", from);
    ASSERT_NE(from, std::string::npos) << plot;
    const std::string items = json.substr(from, to - from);
    const std::size_t euler = items.find("\"kind\":\"path\",\"colour\":\"euler\"");
    const std::size_t modified = items.find("\"kind\":\"path\",\"colour\":\"modified-euler\"");
    const std::size_t runge_kutta = items.find("\"kind\":\"path\",\"colour\":\"runge-kutta\"");
    const std::size_t exact = items.find("\"kind\":\"path\",\"colour\":\"exact\"");
    EXPECT_LT(euler, modified) << plot;
    EXPECT_LT(modified, runge_kutta) << plot;
    EXPECT_LT(runge_kutta, exact) << plot;
    EXPECT_NE(exact, std::string::npos) << plot;
    EXPECT_NE(items.find("\"colour\":\"runge-kutta\",\"width\":1.5,"), std::string::npos) << plot;
  }
}

// At a phone's 390 px a plot's title (bold 14 px, about 8 px a character)
// must fit within the canvas, or it is cut at both ends.
TEST(LabView, TitlesFitAPhonesPlot) {
  for (const PlotSize size : {PlotSize{360, 300}, PlotSize{300, 260}}) {
    std::vector<std::string> views = {
        view_of("model=rotation&methods=euler,modified-euler,runge-kutta&steps=600", size),
        view_of("model=cubic-oscillator&methods=euler,modified-euler,runge-kutta&steps=200", size)};
    for (const Program* program : program_list) {
      std::FILE* out = std::tmpfile();
      EXPECT_TRUE(write_program_view(program->name, size, "/nonexistent", out)) << program->name;
      const std::string json = read_back(out);
      views.push_back(json);
    }
    int titles = 0;
    for (const std::string& json : views) {
      for (std::size_t at = json.find("\"title\":\""); at != std::string::npos;
           at = json.find("\"title\":\"", at + 1)) {
        const std::size_t from = at + 9;
        const std::string title = json.substr(from, json.find('"', from) - from);
        std::size_t characters = 0;
        for (const char c : title) characters += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
        EXPECT_LE(static_cast<int>(characters) * 8, size.width - 16) << size.width << " px: " << title;
        ++titles;
      }
    }
    EXPECT_GE(titles, 12);
  }
}

// The step view: each stage of modified Euler's first step on the
// rotation where it is taken (the start, then the predicted state), the
// step's end, the exact state there; an n outside the run is a problem
// named by its field.
TEST(StepView, StagesWhereTheyAreTakenAndAnNOutsideTheRunRefused) {
  const auto step_json = [](const char* n) {
    std::FILE* out = std::tmpfile();
    EXPECT_TRUE(write_step_view("model=rotation&methods=modified-euler&steps=12", n, PlotSize{440, 340}, "/nonexistent",
                                out));
    const std::string json = read_back(out);
    return json;
  };
  const std::string first = step_json("0");
  for (const char* said : {"\"point\":\"(10000, 0)\",\"slope\":\"(0, 10000)\"",
                           "\"point\":\"(10000, 5235.98776)\",\"slope\":\"(-5235.98776, 10000)\"",
                           "\"next\":{\"t\":\"0.523598776\",\"y\":\"(8629.22161, 5235.98776)\"}",
                           "\"exact\":\"(8660.25404, 5000)\"", "\"id\":\"step-modified-euler\"",
                           "\"weights\":\"1/2, 1/2\"", "\"combined\":\"(-2617.99388, 10000)\""}) {
    EXPECT_NE(first.find(said), std::string::npos) << said << "\n" << first.substr(0, 1500);
  }
  for (const char* n : {"12", "-1", "one", ""}) {
    const std::string json = step_json(n);
    EXPECT_EQ(json.rfind("{\"problem\":{\"field\":\"n\",\"message\":\"n: '", 0), 0u) << n << ": " << json;
    EXPECT_NE(json.find("a whole number from 0 to 11"), std::string::npos) << json;
  }
}

// One plot of a view zoomed, as the page gets it.
std::string zoomed_of(const char* query, const char* id, const char* window, const char* move, PlotSize size) {
  std::FILE* out = std::tmpfile();
  EXPECT_TRUE(write_zoomed_view(query, id, window, move, size, "/nonexistent", out)) << query;
  const std::string json = read_back(out);
  return json;
}

// The string value of the first "key":"..." from `from` on.
std::string string_field(const std::string& json, const char* key, std::size_t from = 0) {
  const std::string quoted = std::string("\"") + key + "\":\"";
  const std::size_t at = json.find(quoted, from);
  if (at == std::string::npos) return "";
  const std::size_t begin = at + quoted.size();
  return json.substr(begin, json.find('"', begin) - begin);
}

// The numbers of the first "key":[...] from `from` on.
std::vector<double> array_field(const std::string& json, const char* key, std::size_t from = 0) {
  const std::string quoted = std::string("\"") + key + "\":[";
  std::vector<double> values;
  const std::size_t at = json.find(quoted, from);
  if (at == std::string::npos) return values;
  const char* p = json.c_str() + at + quoted.size();
  while (*p != ']') {
    char* end = nullptr;
    values.push_back(std::strtod(p, &end));
    p = *end == ',' ? end + 1 : end;
  }
  return values;
}

// A zoomed plot shows its window and nothing outside it: its axes' bounds
// are the window the move makes, every tick label is the decimal of a
// value inside it written where that value lies, and every line is cut
// at the frame. The whole window is the view's own plot, byte for byte.
TEST(PlotZoom, AWindowHasItsOwnAxesAndLinesCutAtItsFrame) {
  const char* rotation = "model=rotation&methods=euler,modified-euler,runge-kutta&steps=4800";
  const char* cubic = "model=cubic-oscillator&methods=euler,runge-kutta&steps=200";
  const PlotSize size{440, 340};
  const struct {
    const char* query;
    const char* id;
    const char* move;
    bool one_scale;
  } cases[] = {
      // A box from the top left of the circle's frame, on one scale.
      {rotation, "phase", "box:120,60,220,200", true},
      // A corner given last, and a box reaching beyond the frame: cut to it.
      {rotation, "phase", "box:400,330,300,150", true},
      {rotation, "y0", "box:150,40,260,250", false},
      {rotation, "y1", "in:300,100", false},
      {cubic, "phase", "box:100,50,300,120", false},
      {cubic, "y0", "in", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + c.move + " of " + c.query);
    const std::string json = zoomed_of(c.query, c.id, "whole", c.move, size);
    ASSERT_EQ(json.rfind("{\"plot\":{", 0), 0u) << json.substr(0, 300);
    EXPECT_NE(json.find("\"zoomed\":true"), std::string::npos);
    EXPECT_NE(json.find("\"alt\":\"Zoomed in to "), std::string::npos);
    bool whole;
    PlotWindow w;
    WindowProblem problem;
    ASSERT_TRUE(parse_plot_window(string_field(json, "window").c_str(), whole, w, problem)) << problem.message;
    // Narrower than the whole view, inside it.
    const std::string view = view_of(c.query, size);
    PlotWindow all;
    ASSERT_TRUE(parse_plot_window(string_field(view, "window", view.find("\"id\":\"" + std::string(c.id) + "\"")).c_str(),
                                  whole, all, problem));
    EXPECT_TRUE(w.x_hi - w.x_lo < all.x_hi - all.x_lo && w.y_hi - w.y_lo < all.y_hi - all.y_lo);
    const std::vector<double> frame = array_field(json, "frame");
    ASSERT_EQ(frame.size(), 4u);
    const double left = frame[0], top = frame[1], right = frame[0] + frame[2], bottom = frame[1] + frame[3];
    if (c.one_scale) {
      EXPECT_NEAR((w.x_hi - w.x_lo) / frame[2], (w.y_hi - w.y_lo) / frame[3], 1e-9 * (w.x_hi - w.x_lo));
    }
    // Where the window's corners lie in the whole view: at the box's
    // corners cut to the frame (on one scale, centred on the box and
    // holding it); about a point, that point's data under it in both.
    const auto x_pixel = [&](double x) { return left + (x - all.x_lo) / (all.x_hi - all.x_lo) * (right - left); };
    const auto y_pixel = [&](double y) { return bottom - (y - all.y_lo) / (all.y_hi - all.y_lo) * (bottom - top); };
    double px[4] = {0, 0, 0, 0};
    if (std::sscanf(c.move, "box:%lf,%lf,%lf,%lf", &px[0], &px[1], &px[2], &px[3]) == 4) {
      const double x0 = std::fmax(left, std::fmin(px[0], px[2])), x1 = std::fmin(right, std::fmax(px[0], px[2]));
      const double y0 = std::fmax(top, std::fmin(px[1], px[3])), y1 = std::fmin(bottom, std::fmax(px[1], px[3]));
      if (c.one_scale) {
        EXPECT_NEAR(x_pixel(w.x_lo) + x_pixel(w.x_hi), x0 + x1, 1e-6);
        EXPECT_NEAR(y_pixel(w.y_lo) + y_pixel(w.y_hi), y0 + y1, 1e-6);
        EXPECT_TRUE(x_pixel(w.x_lo) <= x0 + 1e-6 && x_pixel(w.x_hi) >= x1 - 1e-6);
        EXPECT_TRUE(y_pixel(w.y_hi) <= y0 + 1e-6 && y_pixel(w.y_lo) >= y1 - 1e-6);
      } else {
        EXPECT_NEAR(x_pixel(w.x_lo), x0, 1e-6);
        EXPECT_NEAR(x_pixel(w.x_hi), x1, 1e-6);
        EXPECT_NEAR(y_pixel(w.y_hi), y0, 1e-6);
        EXPECT_NEAR(y_pixel(w.y_lo), y1, 1e-6);
      }
    } else if (std::sscanf(c.move, "in:%lf,%lf", &px[0], &px[1]) == 2) {
      const double fx = (px[0] - left) / (right - left);
      const double fy = (bottom - px[1]) / (bottom - top);
      EXPECT_NEAR(all.x_lo + (all.x_hi - all.x_lo) * fx, w.x_lo + (w.x_hi - w.x_lo) * fx, 1e-9 * (all.x_hi - all.x_lo));
      EXPECT_NEAR(all.y_lo + (all.y_hi - all.y_lo) * fy, w.y_lo + (w.y_hi - w.y_lo) * fy, 1e-9 * (all.y_hi - all.y_lo));
      EXPECT_NEAR(w.x_hi - w.x_lo, (all.x_hi - all.x_lo) / 2, 1e-9 * (all.x_hi - all.x_lo));
    }
    // Each tick label on the bottom (y = bottom + 6) and left (x = left - 6)
    // axes: a value inside the window, at its place to a tenth of a pixel.
    int ticks[2] = {0, 0};
    for (std::size_t at = json.find("{\"kind\":\"text\""); at != std::string::npos;
         at = json.find("{\"kind\":\"text\"", at + 1)) {
      const double x = std::strtod(json.c_str() + json.find("\"x\":", at) + 4, nullptr);
      const double y = std::strtod(json.c_str() + json.find("\"y\":", at) + 4, nullptr);
      const std::string label = string_field(json, "text", at);
      const double value = std::strtod(label.c_str(), nullptr);
      if (y == bottom + 6 && label != "y0" && label != "t") {
        EXPECT_TRUE(value >= w.x_lo && value <= w.x_hi) << label;
        EXPECT_NEAR(x, left + (value - w.x_lo) / (w.x_hi - w.x_lo) * (right - left), 0.051) << label;
        ++ticks[0];
      } else if (x == left - 6) {
        EXPECT_TRUE(value >= w.y_lo && value <= w.y_hi) << label;
        EXPECT_NEAR(y, bottom - (value - w.y_lo) / (w.y_hi - w.y_lo) * (bottom - top), 0.051) << label;
        ++ticks[1];
      }
    }
    // On one scale the shorter axis takes the longer's step: two at least.
    EXPECT_GE(ticks[0], 3);
    EXPECT_GE(ticks[1], 2);
    // Every point of a line inside the frame, and some of each method.
    int points = 0;
    for (std::size_t at = json.find("\"clip\":true,\"points\":"); at != std::string::npos;
         at = json.find("\"clip\":true,\"points\":", at + 1)) {
      const std::vector<double> xy = array_field(json, "points", at);
      for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
        EXPECT_TRUE(xy[i] >= left - 0.05 && xy[i] <= right + 0.05 && xy[i + 1] >= top - 0.05 &&
                    xy[i + 1] <= bottom + 0.05)
            << xy[i] << ", " << xy[i + 1];
        ++points;
      }
    }
    EXPECT_GE(points, 40);
    // Moved on from its own window, and back to the whole view.
    const std::string window = string_field(json, "window");
    const std::string panned = zoomed_of(c.query, c.id, window.c_str(), "left", size);
    PlotWindow moved;
    ASSERT_TRUE(parse_plot_window(string_field(panned, "window").c_str(), whole, moved, problem));
    EXPECT_LT(moved.x_lo, w.x_lo);
    EXPECT_EQ(moved.y_lo, w.y_lo);
    const std::string reset = zoomed_of(c.query, c.id, "whole", "none", size);
    const std::size_t from = view.find("{\"id\":\"" + std::string(c.id) + "\"");
    EXPECT_EQ(view.compare(from, reset.size() - 9, reset, 8, reset.size() - 9), 0) << reset.substr(0, 300);
  }
}

// Zoomed in on a part of the run, y0 against t draws a state a pixel
// there, not the few of the whole view's one a pixel of the whole run;
// the phase plane, every state up to as many as the lab keeps.
TEST(PlotZoom, AZoomedPlotDrawsTheStatesOfItsWindow) {
  const char* query = "model=rotation&methods=euler&steps=4800";
  const PlotSize size{440, 340};
  const std::string view = view_of(query, size);
  bool whole;
  PlotWindow all;
  WindowProblem problem;
  const std::size_t y0 = view.find("{\"id\":\"y0\"");
  ASSERT_TRUE(parse_plot_window(string_field(view, "window", y0).c_str(), whole, all, problem));
  const auto points_of = [](const std::string& json, const char* colour, std::size_t from) {
    const std::string path = std::string("\"kind\":\"path\",\"colour\":\"") + colour + "\"";
    return array_field(json, "points", json.find(path, from)).size() / 2;
  };
  const double quarter = (all.x_hi - all.x_lo) / 4;
  const PlotWindow middle = {all.x_lo + 1.5 * quarter, all.x_hi - 1.5 * quarter, all.y_lo, all.y_hi};
  char text[max_window_text + 1];
  format_plot_window(middle, text);
  const std::string zoomed = zoomed_of(query, "y0", text, "none", size);
  const std::size_t frame = static_cast<std::size_t>(frame_width(size));
  EXPECT_EQ(points_of(view, "euler", y0), frame);
  EXPECT_GE(points_of(zoomed, "euler", 0), frame - 2);
  EXPECT_LE(points_of(zoomed, "euler", 0), frame + 2);
  // About the circle's right, where about a fifth of it is in view (the
  // spiral's start and end, a line each): more states there than the
  // whole view draws of the whole circle.
  const std::string phase = zoomed_of(query, "phase", "whole", "in:400,164", size);
  std::size_t drawn = 0;
  for (std::size_t at = phase.find("\"colour\":\"euler\""); at != std::string::npos;
       at = phase.find("\"colour\":\"euler\"", at + 1))
    drawn += points_of(phase, "euler", at - 16);
  EXPECT_GT(drawn, frame) << phase.substr(0, 400);
}

// A window or move that cannot be is named, and nothing is drawn.
TEST(PlotZoom, AWindowThatCannotBeIsNamed) {
  const char* query = "model=rotation&methods=euler&steps=600";
  const struct {
    const char* id;
    const char* window;
    const char* move;
    const char* said;
  } cases[] = {
      {"phase", "0x1p+0,0x1p+0,0x0p+0,0x1p+0", "none", "x span is zero"},
      {"phase", "0x0p+0,0x1p+0,0x1p+1,0x1p+0", "none", "y span is negative"},
      {"y0", "inf,0x1p+0,0x0p+0,0x1p+0", "none", "x bounds are not finite"},
      {"y0", "0x0p+0,0x1p+0,-nan,0x1p+0", "none", "y bounds are not finite"},
      {"y0", "0x0p+0,0x1p+600,0x0p+0,0x1p+0", "none", "x bounds are not finite"},
      {"y0", "0,1,0,1", "none", "four hexadecimal floats"},
      {"y0", "0x0p+0,0x1p+0,0x0p+0", "none", "four hexadecimal floats"},
      {"y0", "0x1p+0,0x1.000000001p+0,0x0p+0,0x1p+0", "none", "cannot be zoomed in further"},
      {"y0", "whole", "box:100,100,101,200", "less than 3 pixels"},
      {"y0", "whole", "box:0,0,30,30", "less than 3 pixels"},
      {"y0", "whole", "sideways", "the move is not"},
      {"y0", "whole", "box:1,2,3", "the move is not"},
      {"error", "whole", "in", "only the phase plane"},
  };
  for (const auto& c : cases) {
    const std::string json = zoomed_of(query, c.id, c.window, c.move, PlotSize{440, 340});
    EXPECT_EQ(json.rfind("{\"problem\":{\"field\":\"zoom\",\"message\":\"zoom: ", 0), 0u) << c.window << " " << json;
    EXPECT_NE(json.find(c.said), std::string::npos) << c.window << " " << c.move << ": " << json;
  }
  // Zoomed in until the labels could no longer tell the ticks apart.
  std::string window = "whole";
  int moves = 0;
  for (; moves < 80; ++moves) {
    const std::string json = zoomed_of(query, "phase", window.c_str(), "in", PlotSize{440, 340});
    if (json.find("\"problem\"") != std::string::npos) {
      EXPECT_NE(json.find("cannot be zoomed in further"), std::string::npos) << json;
      break;
    }
    window = string_field(json, "window");
  }
  EXPECT_GT(moves, 20);
  EXPECT_LT(moves, 80);
}

// A run's table writes every exponent as the programs' console does,
// states and errors alike: one table never mixes e-07 and e-007.
TEST(LabView, TableExponentsHaveThreeDigitsInEveryColumn) {
  std::FILE* out = std::tmpfile();
  ASSERT_TRUE(write_run_table("runge-kutta", "rotation", 1200, "/nonexistent", out));
  const std::string table = read_back(out);
  int exponents = 0;
  for (std::size_t at = table.find('e'); at != std::string::npos; at = table.find('e', at + 1)) {
    if (at + 1 >= table.size() || (table[at + 1] != '+' && table[at + 1] != '-')) continue;
    ++exponents;
    std::size_t digits = 0;
    while (at + 2 + digits < table.size() && std::isdigit(static_cast<unsigned char>(table[at + 2 + digits]))) ++digits;
    EXPECT_EQ(digits, 3u) << table.substr(at > 12 ? at - 12 : 0, 20);
  }
  EXPECT_GT(exponents, 60) << table;
}

// The checker's difference file through write_difference_plot: its text
// alternative and points, or false for a file that is not one.
struct Drawn {
  bool ok;
  std::string json;
};
Drawn draw_difference(const char* text) {
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::fputs(text, in);
  std::rewind(in);
  const bool ok = write_difference_plot(in, PlotSize{440, 340}, out);
  std::string json(static_cast<std::size_t>(std::ftell(out)), '\0');
  std::rewind(out);
  json.resize(std::fread(&json[0], 1, json.size(), out));
  std::fclose(in);
  std::fclose(out);
  return {ok, json};
}

TEST(DifferencePlot, SaysItsRangesAndBreaksLinesAtMissingFields) {
  const Drawn drawn = draw_difference(
      "# t, then the table's minus the run's t, y0 and y1, in units of the last printed digit\n"
      "0 0 0 0\n"
      "0.5 0 -3 nan\n"
      "1 1 12 2\n");
  ASSERT_TRUE(drawn.ok);
  EXPECT_NE(drawn.json.find("\"alt\":\"The table's t, y0 and y1 minus the exact run's, in units of the last "
                            "printed digit, at 3 rows from t = 0 to 1: t from 0 to 1, y0 from -3 to 12, "
                            "y1 from 0 to 2.\""),
            std::string::npos)
      << drawn.json;
  EXPECT_NE(drawn.json.find("\"units of the last printed digit\""), std::string::npos) << "the axis' title";
  EXPECT_EQ(drawn.json.back(), '\n');
}

TEST(DifferencePlot, RefusesWhatTheCheckerDoesNotWrite) {
  const char* const cases[] = {
      "",                                   // empty
      "0 0 0 0\n",                          // no heading
      "# no units here\n0 0 0 0\n",         // a heading without " in "
      "# t, in ulps\n0 0 0\n",              // three numbers
      "# t, in ulps\n0 0 0 0 0\n",          // five
      "# t, in ulps\n0 0 x 0\n",            // a word
      "# t, in ulps\n0 0 0 0junk\n",        // a number run into text
  };
  for (const char* text : cases) {
    const Drawn drawn = draw_difference(text);
    EXPECT_FALSE(drawn.ok) << text;
    EXPECT_EQ(drawn.json, "") << text;
  }
}
