// The lab's own reference of a typed system (computed_reference.hpp,
// system_truth.hpp): against the exact solution of the rotation typed as
// text, the convergence study it gives the pendulum, and the view's texts
// when its budget runs out, and the tables' states beside the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "computed_reference.hpp"
#include "lab_model.hpp"
#include "model_truth.hpp"
#include "system_query.hpp"
#include "system_truth.hpp"
#include "system_view.hpp"
#include "tools/program_list.hpp"
#include "tools/system/typed_run.hpp"

namespace {

const char* const rotation_query =
    "system=y0'%20%3D%20-y1%3B%20y1'%20%3D%20y0&start=10000,0&t0=0&t1=6.283185307179586"
    "&methods=euler,modified-euler,runge-kutta&steps=1000";
const char* const pendulum_query =
    "system=y0'%20%3D%20y1%3B%20y1'%20%3D%20-sin(y0)&start=1,0&t0=0&t1=10"
    "&methods=euler,modified-euler,runge-kutta&steps=1000";

// A query's system compiled, its runs' ends, and its truth.
struct Typed {
  SystemQuery query;
  SystemProgram system;
  StatePicks picks;
  State ends[max_lab_methods];
  Truth truth;
};

void prepare(const char* text, long long budget, Typed& typed) {
  QueryProblem problem;
  ASSERT_TRUE(parse_system_query(text, typed.query, typed.system, problem)) << problem.message;
  const SystemQuery& q = typed.query;
  pick_states(q.runs.steps, 300, 10, typed.picks);
  for (int m = 0; m < q.runs.method_count; ++m) {
    const TypedRun run = {&typed.system, typed_stepper(q.runs.methods[m]->id), q.start, q.t0, q.h, q.runs.steps};
    typed.ends[m] = walk_typed_run(run, [](long, double, const State&) {}).y;
  }
  prepare_system_truth(q, typed.system, typed.picks, typed.ends, q.runs.method_count, budget, typed.truth);
}

std::string system_view(const char* query, long long budget) {
  std::FILE* out = std::tmpfile();
  EXPECT_TRUE(write_system_view(query, {440, 340}, out, budget));
  std::string text;
  std::rewind(out);
  for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) text += static_cast<char>(c);
  std::fclose(out);
  return text;
}

// The JSON string of `key` in a view, escapes left as they are.
std::string field(const std::string& view, const char* key) {
  const std::string quoted = std::string("\"") + key + "\":\"";
  const std::size_t from = view.find(quoted);
  if (from == std::string::npos) return "";
  std::size_t end = from + quoted.size();
  while (end < view.size() && view[end] != '"') end += view[end] == '\\' ? 2 : 1;
  return view.substr(from + quoted.size(), end - from - quoted.size());
}

}  // namespace

// y0' = -y1, y1' = y0 from (10000, 0) over one turn: at every state the
// reference keeps, within the difference of its two finest levels of the
// closed form the lab has for the rotation, a difference that met its
// goal, a millionth of the Runge-Kutta run's error at the end; and about
// 15 times the finest level's own error, as the method's order 4 makes
// two levels differ (16 - 1 times the finer one's error).
TEST(SystemReference, TheRotationTypedAsTextIsItsExactSolution) {
  static Typed typed;
  prepare(rotation_query, default_reference_budget, typed);
  ASSERT_EQ(typed.truth.kind, TruthKind::computed);
  const ComputedReference& reference = *typed.truth.computed;
  ASSERT_TRUE(reference.reached);
  EXPECT_LE(reference.difference, reference.goal);
  ModelEntry rotation{};
  ASSERT_TRUE(program_list.find_model("rotation", rotation));
  static Truth exact;
  prepare_truth(*rotation.model, typed.query.start, lab_model(*rotation.model).interval, ".", exact);
  ASSERT_EQ(exact.kind, TruthKind::exact);
  double largest = 0;
  for (int i = 0; i < reference.node_count; ++i) {
    const DoubleDouble t = exact_time(reference.nodes[i], typed.query.h);
    DoubleDouble ours[N];
    DoubleDouble theirs[N];
    ASSERT_TRUE(truth_at(typed.truth, t, ours));
    ASSERT_TRUE(truth_at(exact, t, theirs));
    for (std::size_t k = 0; k < N; ++k) {
      const DoubleDouble d = ours[k] - theirs[k];
      largest = std::fmax(largest, std::fabs(d.hi + d.lo));
    }
  }
  EXPECT_LE(largest, reference.difference);
  EXPECT_GE(largest, reference.difference / 30) << "the levels differ far more than the finest one errs";
  const double runge_kutta_error = error_norm(typed.ends[2], reference.y[reference.node_count - 1]);
  EXPECT_LE(reference.difference, 1e-6 * runge_kutta_error);
}

// The pendulum's study over 125, 250, 500 and 1000 steps: each halving of
// h takes the error down 2^order times, the order within 0.15 of the
// method's own.
TEST(SystemReference, ThePendulumsConvergenceStudyShowsEachMethodsOrder) {
  static Typed typed;
  prepare(pendulum_query, default_reference_budget, typed);
  ASSERT_EQ(typed.truth.kind, TruthKind::computed);
  ASSERT_TRUE(typed.truth.computed->reached);
  for (int m = 0; m < typed.query.runs.method_count; ++m) {
    const Method& method = *typed.query.runs.methods[m];
    static ConvergenceSeries series;
    system_convergence_series(method, typed.query, typed.system, typed.truth, series);
    ASSERT_EQ(series.count, 4);
    EXPECT_EQ(series.rows[0].steps, 125);
    EXPECT_EQ(series.rows[3].steps, 1000);
    for (int i = 1; i < series.count; ++i) {
      ASSERT_TRUE(series.rows[i].has_order) << method.label << " at " << series.rows[i].steps;
      EXPECT_NEAR(series.rows[i].order, method.order, 0.15) << method.label << " at " << series.rows[i].steps;
    }
  }
}

// The page says how far the reference is known: met, its budget spent
// after two levels (the errors then against the finest, said so), or not
// one level within it (no errors, no study).
TEST(SystemReference, TheViewSaysWhatItsBudgetAllowed) {
  struct Case {
    long long budget;
    const char* plain;
    bool convergence;
  };
  const Case cases[] = {
      {default_reference_budget, "Errors against the lab's own reference solution, its two finest runs within ", true},
      // 4 evaluations a step of 2000 and 4000 steps: two levels, not 64000.
      {24000, "Errors against the lab's finest reference run (4000 steps): its budget ran out before its goal, "
              "with its two finest runs ", true},
      {8000, "Errors against the lab's finest reference run (2000 steps): its budget left no second run", true},
      {7999, "No errors: the lab's own reference solution of 1000 steps would pass its budget.", false},
  };
  const std::string without = system_view(pendulum_query, 0);
  for (const Case& c : cases) {
    const std::string view = system_view(pendulum_query, c.budget);
    EXPECT_EQ(field(view, "truth_plain").rfind(c.plain, 0), 0u) << c.budget << ": " << field(view, "truth_plain");
    EXPECT_EQ(view.find("\"convergence\"") != std::string::npos, c.convergence) << c.budget;
    EXPECT_EQ(view.find("\"id\":\"convergence-h\"") != std::string::npos, c.convergence) << c.budget;
  }
  // Said in the words on its goal, and on the error plot itself.
  const std::string spent = system_view(pendulum_query, 24000);
  EXPECT_NE(field(spent, "truth").find("the budget ran out first"), std::string::npos);
  const char* plot_says = "Error against the lab's finest reference run, which did not reach its goal";
  EXPECT_NE(spent.find(plot_says), std::string::npos);
  EXPECT_EQ(system_view(pendulum_query, default_reference_budget).find(plot_says), std::string::npos);
  // Without a reference the table is the states alone; with one, each of
  // its lines begins with the same bytes and goes on with the errors.
  const std::string plain_table = field(without, "table");
  const std::string table = field(system_view(pendulum_query, default_reference_budget), "table");
  ASSERT_FALSE(plain_table.empty());
  std::size_t a = 0;
  std::size_t b = 0;
  int lines = 0;
  while (a < plain_table.size()) {
    const std::size_t a_end = plain_table.find("\\n", a);
    const std::size_t b_end = table.find("\\n", b);
    ASSERT_NE(b_end, std::string::npos);
    std::string line = plain_table.substr(a, a_end - a);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    EXPECT_EQ(table.substr(b, line.size()), line);
    // Three error columns of 12 characters each.
    EXPECT_GE(b_end - b, line.size() + 36) << table.substr(b, b_end - b);
    a = a_end + 2;
    b = b_end + 2;
    ++lines;
  }
  EXPECT_EQ(lines, 12);
}
