#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "candidate_runs.hpp"
#include "row_comparison.hpp"
#include "table.hpp"

// One table held against the exact run it is taken to be: which run, how
// the table differs from it, and which variants (variants.hpp) reproduce it.

enum class Outcome { identical, differs, unusable };

struct NamedVariant {
  const char* id;
  std::string detail;
};

struct Verdict {
  Outcome outcome = Outcome::unusable;
  bool no_reference = false;  // the texts show none of the run's digits
  // The run of a system the learner typed (tools/system/): no variants
  // are tried and the lab has no address for it.
  bool typed_system = false;
  TableProblem problem = {0, ""};  // why the table is unusable

  // The run (not for an unusable table), and what the user named of it.
  RunRequest request;
  const Method* method = nullptr;
  const Model* model = nullptr;
  long steps = 0;
  double h = 0;
  Layout layout = {0, 1, false};
  long runs_fitting = 0;  // the runs the table's rows fit
  // An identical table: every other run it is too, in the list's order.
  // Runs of different methods may print the same digits (over a few steps,
  // or in a few digits); the table is each of them, and the run above is
  // only the first.
  struct SameDigits {
    const Method* method;
    const Model* model;
    long steps;
  };
  std::vector<SameDigits> also_identical;
  std::uint8_t printing = 0;  // how the rows that agree print the run (column_format.hpp)

  // The table.
  long rows = 0;
  ColumnFormat format[columns];
  bool banner = false;
  bool header = false;

  // How it differs from the exact run, printed alike.
  long first_row = -1;  // counted from 0, the initial state
  long first_line = 0;
  std::string first_table_row;              // the line as the table has it
  std::string first_run_fields[columns];    // the exact run's fields there
  double first_units[columns] = {0, 0, 0};  // the table's minus the run's
  long rows_differing = 0;
  double largest = 0;  // in units of the last printed place (ulps in hexadecimal columns)
  long largest_row = -1;
  int largest_column = 0;

  // A table that stops before the run's end or runs on past it: the rows
  // the run has (0 when as many as the table), the leading rows that are
  // the run's, and for a table that runs on, the steps the loop then ran
  // (each row of the run continued) or, where the continued run parts from
  // the table, first_row and the differences above.
  long run_rows = 0;
  long matching_rows = 0;
  long continued_steps = 0;

  // No run parts from the table after its first step and no variant
  // reproduces it: the method is not blamed (unless the options named it),
  // the run above is the one the table is held against, and the hints say
  // what is known of the slip ("your t grows by 0.025 a row, ...").
  bool model_only = false;
  std::vector<std::string> hints;

  // Why: every variant that reproduces the table, and the ids tried.
  std::vector<NamedVariant> reproducing;
  std::vector<const char*> tried;

  std::vector<PlotPoint> plot;
};

struct CheckOptions {
  RunRequest request;
  std::size_t plot_points = 0;  // at most this many points of the difference against t
  // For a teacher grading: the verdict's texts show none of the exact
  // run's digits (verdict_text.hpp), so that no report can be copied back
  // into a table.
  bool no_reference = false;
};

// How the table differs from its run, as the full comparison found it: the
// rows that differ, the largest difference, and the first differing row with
// the run's fields there, printed as the table prints them.
void describe_differences(Verdict& verdict, const FullComparison& full, const Table& table, const char* text,
                          std::size_t size);

Verdict check_table(const char* text, std::size_t size, const CheckOptions& options);

// The lab's address of the run: "#lab?model=rotation&methods=euler&steps=600".
std::string lab_address(const Verdict& verdict);
