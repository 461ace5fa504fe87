#include "table_check.hpp"

#include <algorithm>
#include <cstring>

#include "column_format.hpp"
#include "decimal_rounding.hpp"
#include "number_field.hpp"
#include "tools/program_list.hpp"
#include "variants.hpp"

namespace {

std::string no_fitting_run(long rows, const RunRequest& request) {
  std::string what = std::to_string(rows) + " rows fit no run";
  if (request.steps != 0) {
    what += " of " + std::to_string(request.steps) + " steps: a table of every k-th state from the initial one has " +
            std::to_string(request.steps) + "/k + 1 rows";
  } else {
    what += " the lab offers: name the run with --method, --model and --steps";
  }
  return what;
}

void describe_run(Verdict& verdict, const Candidate& run, long fitting) {
  verdict.method = run.experiment.method;
  verdict.model = run.experiment.model;
  verdict.steps = run.experiment.steps;
  verdict.h = run.experiment.plan.h;
  verdict.layout = run.layout;
  verdict.runs_fitting = fitting;
}


// A run the table's first rows are, which has fewer or more rows than it.
struct Extent {
  Candidate run;
  long matching = 0;  // the leading rows that print as the run's
};

// The rows of its leading ones that print as the run's.
long matching_rows(const Table& table, const Candidate& run) {
  FirstDifference first(table);
  walk_plan(run.experiment.plan, run.layout, first);
  if (first.row >= 0) return first.row;
  // A walk goes on to the row after the table's last.
  const long rows = static_cast<long>(table.rows.size());
  return first.next < rows ? first.next : rows;
}

// Among the runs of any length, laid out at the stride the table's t column
// names, the one whose rows the table's are for longest, every row the two
// share alike: false when none is, for two rows at least.
bool find_extent(const Table& table, const RunRequest& request, long rows, Extent& extent) {
  const double t1 = field_value(table.rows[1].field[0]);
  for (Candidate run : runs_of_any_length(request, table.banner)) {
    const double ratio = t1 / run.experiment.plan.h;
    if (!(ratio >= 0.5 && ratio < 2.0 * static_cast<double>(max_experiment_steps))) continue;
    const long stride = static_cast<long>(ratio + 0.5);
    if (run.experiment.steps % stride != 0) continue;
    run.layout = {run.experiment.steps, stride, false};
    const long run_rows = run.layout.rows();
    if (run_rows == rows) continue;
    const long shared = run_rows < rows ? run_rows : rows;
    const long matching = matching_rows(table, run);
    if (matching == shared && matching >= 2 && matching > extent.matching) extent = {run, matching};
  }
  return extent.matching > 0;
}

void describe_extent(Verdict& verdict, const Extent& extent, const Table& table, const char* text, std::size_t size,
                     std::size_t plot_points, long fitting) {
  verdict.outcome = Outcome::differs;
  describe_run(verdict, extent.run, fitting);
  verdict.run_rows = extent.run.layout.rows();
  verdict.matching_rows = extent.matching;
  Candidate compared = extent.run;
  if (verdict.rows > verdict.run_rows) {
    // Run on: the same loop over the table's rows, if the lab can run it.
    const long steps = (verdict.rows - 1) * extent.run.layout.stride;
    if (steps <= max_experiment_steps) {
      compared.layout = {steps, extent.run.layout.stride, false};
      FirstDifference first(table);
      walk_plan(compared.experiment.plan, compared.layout, first);
      if (first.reproduces()) verdict.continued_steps = steps;
    }
  }
  FullComparison full(table, plot_points);
  walk_plan(compared.experiment.plan, compared.layout, full);
  if (verdict.rows > verdict.run_rows && verdict.continued_steps == 0 && compared.layout.steps != extent.run.layout.steps) {
    describe_differences(verdict, full, table, text, size);
  }
  verdict.printing = full.printing;
  verdict.plot = std::move(full.plot);
}

// The run a table no method reproduces is held against: the first named
// (the options narrow the list, and the banner's program heads it), else
// the first whose row 0 is the table's and whose method is its model's
// own program's, else the first whose row 0 is, else the first.
std::size_t reference_run(const std::vector<Candidate>& runs, const std::vector<long>& parting,
                          const RunRequest& request, const std::string& banner) {
  if (request.method != nullptr || request.model != nullptr || request.steps != 0 || names_a_program(banner)) return 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Program* own = program_list.first_with_model(runs[i].experiment.model->id);
    if (parting[i] >= 1 && own != nullptr && own->method == runs[i].experiment.method) return i;
  }
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (parting[i] >= 1) return i;
  return 0;
}

// What a run shows of a slip in the model or the step: whether the t
// column grows as the run's, and in which columns the table's sign is the
// opposite of the run's in every row from the first that differs.
class SlipHints final : public RowSink {
 public:
  explicit SlipHints(const Table& table) : table_(table) {}
  bool take(long index, double t, const State& y) override {
    if (index >= static_cast<long>(table_.rows.size())) return false;
    const TableRow& row = table_.rows[static_cast<std::size_t>(index)];
    if (index == 1) {
      run_t1_ = t;
      t_differs_ = printing_of(t, table_, row, 0) == Printing::differs;
    }
    for (int c = 1; c < columns; ++c) {
      const double value = y[static_cast<std::size_t>(c - 1)];
      if (from_[c] < 0) {
        if (printing_of(value, table_, row, c) != Printing::differs) continue;
        from_[c] = index;
      }
      const Field& field = row.field[c];
      if ((field.digits == 0 && !field.is(Field::truncated)) || value == 0) continue;
      if (field.is(Field::negative) == (value < 0)) opposite_[c] = false;
      ++signed_rows_[c];
    }
    return true;
  }

  std::vector<std::string> texts(const Table& table, bool no_reference) const {
    std::vector<std::string> said;
    const char *begin, *end;
    if (t_differs_ && table.rows.size() > 1 && field_text(table, table.rows[1], 0, begin, end)) {
      // Hexadecimal times in decimals, every digit that names them.
      char table_t[max_decimal_text], run_t[max_column_text];
      const bool hexadecimal = table.format[0].kind == ColumnFormat::Kind::hexadecimal;
      const std::string table_text =
          hexadecimal ? std::string(table_t, format_decimal17(field_value(table.rows[1].field[0]), table_t))
                      : std::string(begin, end);
      const std::string run_text = hexadecimal ? std::string(run_t, format_decimal17(run_t1_, run_t))
                                               : std::string(run_t, format_as_column(run_t1_, table.format[0], run_t));
      said.push_back("your t grows by " + table_text + " a row, " +
                     (no_reference ? std::string("not by the run's step") : "the run's by " + run_text));
    }
    static const char* const names[columns] = {"t", "y0", "y1"};
    for (int c = 1; c < columns; ++c) {
      if (from_[c] >= 0 && opposite_[c] && signed_rows_[c] > 0) {
        said.push_back(std::string("your ") + names[c] + " has the opposite sign from row " + std::to_string(from_[c]));
      }
    }
    return said;
  }

 private:
  const Table& table_;
  double run_t1_ = 0;
  bool t_differs_ = false;
  long from_[columns] = {-1, -1, -1};
  bool opposite_[columns] = {true, true, true};
  long signed_rows_[columns] = {0, 0, 0};
};

}  // namespace

void describe_differences(Verdict& verdict, const FullComparison& full, const Table& table, const char* text,
                          std::size_t size) {
  verdict.rows_differing = full.rows_differing;
  verdict.largest = full.largest;
  verdict.largest_row = full.largest_row;
  verdict.largest_column = full.largest_column;
  verdict.first_row = full.first_row;
  if (full.first_row < 0) return;
  const TableRow& row = table.rows[static_cast<std::size_t>(full.first_row)];
  verdict.first_line = row.line;
  verdict.first_table_row = line_of(text, size, row);
  for (int c = 0; c < columns; ++c) {
    char field[max_column_text];
    verdict.first_run_fields[c].assign(field, format_as_column(full.first_run[c], table.format[c], field));
    verdict.first_units[c] = full.first_units[c];
  }
}

Verdict check_table(const char* text, std::size_t size, const CheckOptions& options) {
  Verdict verdict;
  verdict.request = options.request;
  verdict.no_reference = options.no_reference;
  std::string why;
  if (request_problem(options.request, why) != nullptr) {
    verdict.problem = {0, why};
    return verdict;
  }
  Table table;
  if (!read_table(text, size, table, verdict.problem)) return verdict;
  verdict.rows = static_cast<long>(table.rows.size());
  std::copy(table.format, table.format + columns, verdict.format);
  verdict.banner = !table.banner.empty();
  verdict.header = table.header;

  const std::vector<Candidate> runs = candidate_runs(verdict.rows, options.request, table.banner);
  const long fitting = static_cast<long>(runs.size());

  // The exact runs, each up to its first differing row: the first that
  // differs nowhere is the table's.
  struct Ranked {
    std::size_t index;
    long row;
    double units;
    long rows_differing;  // of the rows that follow, for the runs that part latest
  };
  std::vector<Ranked> ranked;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    FirstDifference first(table);
    walk_plan(runs[i].experiment.plan, runs[i].layout, first);
    if (first.reproduces()) {
      verdict.outcome = Outcome::identical;
      describe_run(verdict, runs[i], fitting);
      verdict.printing = first.printing;
      if (options.plot_points > 0) {
        FullComparison full(table, options.plot_points);
        walk_plan(runs[i].experiment.plan, runs[i].layout, full);
        verdict.plot = std::move(full.plot);
      }
      // The table is every run that prints it, not only the first.
      for (std::size_t j = i + 1; j < runs.size(); ++j) {
        FirstDifference other(table);
        walk_plan(runs[j].experiment.plan, runs[j].layout, other);
        const Experiment& same = runs[j].experiment;
        if (other.reproduces()) verdict.also_identical.push_back({same.method, same.model, same.steps});
      }
      return verdict;
    }
    ranked.push_back({i, first.row, first.units, 0});
  }

  // None: the runs that part from the table latest first. The table is
  // taken to be the first of them, in the list's order, that a variant
  // reproduces, or failing that the one that parts from it latest, stays
  // apart in the fewest of the rows that follow, and parts least. The rows
  // that follow decide before the size: one changed field of a table must
  // not pass it to another run that happens to lie nearer in that one row
  // and differs in every row after it.
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) { return a.row > b.row; });
  // A table that is a run's rows for longer than any run of its length,
  // but stops early or runs on: that run, said so.
  Extent extent;
  if (find_extent(table, options.request, verdict.rows, extent) && (ranked.empty() || extent.matching > ranked[0].row)) {
    describe_extent(verdict, extent, table, text, size, options.plot_points, fitting);
    return verdict;
  }
  if (runs.empty()) {
    verdict.problem = {0, no_fitting_run(verdict.rows, options.request)};
    return verdict;
  }
  // Counted only where two or more tie, over a few rows after theirs, and
  // no further than the fewest found so far.
  constexpr long rows_that_follow = 16;
  const bool tied = ranked.size() > 1 && ranked[1].row == ranked[0].row;
  long fewest = rows_that_follow + 1;
  for (Ranked& candidate : ranked) {
    if (!tied || candidate.row != ranked.front().row) break;
    DifferingRows differing(table, candidate.row + rows_that_follow, fewest);
    walk_plan(runs[candidate.index].experiment.plan, runs[candidate.index].layout, differing);
    candidate.rows_differing = differing.count;
    if (differing.count < fewest) fewest = differing.count;
  }
  const Ranked nearest = *std::min_element(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    if (a.row != b.row) return a.row > b.row;
    if (a.rows_differing != b.rows_differing) return a.rows_differing < b.rows_differing;
    return a.units < b.units;
  });
  std::size_t chosen = nearest.index;
  TimeColumnCheck times(table);
  for (const Ranked& candidate : ranked) {
    std::vector<const char*> tried;
    std::vector<NamedVariant> reproducing;
    for (const Trial& trial : variant_trials(runs[candidate.index], table)) {
      if (tried.empty() || std::strcmp(tried.back(), trial.id) != 0) tried.push_back(trial.id);
      if (!times.matches(trial.times, trial.layout)) continue;
      FirstDifference first(table);
      trial.walk(first);
      if (first.reproduces()) reproducing.push_back({trial.id, trial.detail});
    }
    if (candidate.index == chosen) verdict.tried = tried;
    if (!reproducing.empty()) {
      chosen = candidate.index;
      verdict.tried = tried;
      verdict.reproducing = std::move(reproducing);
      break;
    }
  }

  // No run parts from the table after its first step and no variant
  // reproduces it: the slip is in the model or the step, not the method.
  // The run held against it is the one named (by the options or the
  // banner), else the own program's run of the model the table starts as.
  // A slip in one field of the first row leaves the rows after it alike:
  // the model is blamed when most of those that follow differ too.
  bool model_slip = false;
  if (verdict.reproducing.empty() && nearest.row <= 1) {
    DifferingRows following(table, nearest.row + rows_that_follow, rows_that_follow + 1);
    walk_plan(runs[nearest.index].experiment.plan, runs[nearest.index].layout, following);
    const long span = std::min(rows_that_follow + 1, verdict.rows - nearest.row);
    model_slip = following.count * 2 > span;
  }
  if (model_slip) {
    std::vector<long> parting(runs.size(), 0);
    for (const Ranked& candidate : ranked) parting[candidate.index] = candidate.row;
    chosen = reference_run(runs, parting, options.request, table.banner);
    verdict.model_only = options.request.method == nullptr;
    verdict.tried.clear();
    for (const Trial& trial : variant_trials(runs[chosen], table))
      if (verdict.tried.empty() || std::strcmp(verdict.tried.back(), trial.id) != 0) verdict.tried.push_back(trial.id);
    SlipHints hints(table);
    walk_plan(runs[chosen].experiment.plan, runs[chosen].layout, hints);
    verdict.hints = hints.texts(table, options.no_reference);
  }

  verdict.outcome = Outcome::differs;
  describe_run(verdict, runs[chosen], fitting);
  FullComparison full(table, options.plot_points);
  walk_plan(runs[chosen].experiment.plan, runs[chosen].layout, full);
  describe_differences(verdict, full, table, text, size);
  verdict.printing = full.printing;
  verdict.plot = std::move(full.plot);
  return verdict;
}

std::string lab_address(const Verdict& verdict) {
  if (verdict.method == nullptr) return "";
  return std::string("#lab?model=") + verdict.model->id + "&methods=" + verdict.method->id +
         "&steps=" + std::to_string(verdict.steps);
}
