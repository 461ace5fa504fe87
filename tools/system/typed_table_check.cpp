/*
 * Recomputes the run a table claims to hold and compares the two row by row. check_typed_table
 * parses the text, derives the start, step size and stride from the request and the table, then
 * walks the run once, feeding every stride-th state to a FullComparison. The verdict is filled in
 * along the way, so an early exit through unusable returns what is known by then.
 */
#include "typed_table_check.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "decimal_literal.hpp"
#include "tools/check/column_format.hpp"
#include "tools/check/decimal_rounding.hpp"
#include "tools/check/row_comparison.hpp"
#include "tools/program_list.hpp"
#include "typed_run.hpp"

const Model typed_system_model = {"typed", "typed system", nullptr, nullptr};

namespace {

// A decimal field read as the system reads its numbers; a hexadecimal one
// is its double exactly. False for a decimal of more digits than a field
// keeps.
bool field_double(const Field& field, double& value) {
  if (field.is(Field::hexadecimal) || field.digits == 0) {
    value = field_value(field);
    return true;
  }
  if (field.is(Field::truncated)) return false;
  // Room enough: 20 digits, the e, an exponent of up to 11 characters and the terminating null
  // come to 33.
  char text[48];
  // Digits 15 with place -2 become "15e-2", which reads as 0.15. The sign is not in this text and
  // is applied after the reading.
  const int length = std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(field.digits),
                                   static_cast<int>(field.place));
  if (read_decimal_literal(text, text + length, value) != DecimalLiteral::read) return false;
  if (field.is(Field::negative)) value = -value;
  return true;
}

Verdict unusable(Verdict verdict, long line, const std::string& what) {
  verdict.outcome = Outcome::unusable;
  verdict.problem = {line, what};
  return verdict;
}

}  // namespace

Verdict check_typed_table(const char* text, std::size_t size, const SystemProgram& system,
                          const TypedCheckRequest& request) {
  Verdict verdict;
  verdict.no_reference = request.no_reference;
  verdict.typed_system = true;
  verdict.request.method = request.method;
  verdict.request.model = typed_system_model.id;
  verdict.request.steps = request.steps;
  verdict.request.steps_text = request.steps_text;
  Table table;
  TableProblem problem;
  if (!read_table(text, size, table, problem)) return unusable(verdict, problem.line, problem.what);
  const long rows = static_cast<long>(table.rows.size());
  // Also keeps rows - 1, the divisor below, from being zero.
  if (rows < 2) return unusable(verdict, 0, "one row is no run: a table of a typed system needs two at least");
  const Program* with_method = program_list.first_with_method(request.method);
  const TypedStepper step = typed_stepper(request.method);
  if (with_method == nullptr || step == nullptr) return unusable(verdict, 0, "unknown method");
  // With 1000 steps, 101 rows give 1000 % 100 = 0 and a stride of 10, while 102 rows leave a
  // remainder of 91 and are refused. Zero steps would pass the remainder test, hence the separate
  // lower bound.
  if (request.steps < 1 || request.steps > max_typed_steps || request.steps % (rows - 1) != 0)
    return unusable(verdict, 0,
                    std::to_string(rows) + " rows fit no run of " + std::to_string(request.steps) +
                        " steps: a table of every k-th state from the initial one has " +
                        std::to_string(request.steps) + "/k + 1 rows");
  const TableRow& first = table.rows.front();
  TypedRun run{&system, step, {0, 0}, 0, 0, request.steps};
  double t1 = request.t1;
  // The last row's t is read only when no end was named; otherwise t1 stays as requested.
  if (!field_double(first.field[0], run.t0) || !field_double(first.field[1], run.start[0]) ||
      !field_double(first.field[2], run.start[1]) ||
      (!request.t1_named && !field_double(table.rows.back().field[0], t1)))
    return unusable(verdict, first.line, "a field of more digits than a start or end can be read from");
  run.h = typed_step_size(run.t0, t1, request.steps);
  // Written as a negation so that a NaN step size is refused too.
  if (!(run.h > 0) || !std::isfinite(run.h))
    return unusable(verdict, 0, "the run's end t1 must lie after its start, row 0's t");
  const long stride = request.steps / (rows - 1);

  verdict.method = with_method->method;
  verdict.model = &typed_system_model;
  verdict.steps = request.steps;
  verdict.h = run.h;
  verdict.layout = {request.steps, stride, false};
  verdict.runs_fitting = 1;
  verdict.rows = rows;
  for (int c = 0; c < columns; ++c) verdict.format[c] = table.format[c];
  verdict.banner = !table.banner.empty();
  verdict.header = table.header;

  FullComparison full(table, request.plot_points);
  // At stride 10, steps 0, 10 and 20 are compared with rows 0, 1 and 2. The comparison is captured
  // by reference because the walk takes its observer by value.
  const TypedRunEnd end = walk_typed_run(run, [&full, stride](long n, double t, const State& y) {
    if (n % stride == 0) full.take(n / stride, t, y);
  });
  // Must come before the outcome is set: a run cut short has not been compared with every row.
  if (!end.complete) {
    char time[max_decimal_text];
    return unusable(verdict, 0,
                    "the run's state is not finite at step " + std::to_string(end.step) + ", t = " +
                        std::string(time, format_decimal17(end.t, time)));
  }
  verdict.outcome = full.rows_differing == 0 ? Outcome::identical : Outcome::differs;
  verdict.printing = full.printing;
  describe_differences(verdict, full, table, text, size);
  // Moved out last, after describe_differences has used the comparison.
  verdict.plot = std::move(full.plot);
  return verdict;
}
