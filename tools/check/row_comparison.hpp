#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "run_walks.hpp"
#include "table.hpp"

// A run's rows held against a table's, printed as the table prints them.

// Stops at the first row that differs: enough to tell whether a run
// reproduces the table, and how soon and by how much it parts from it.
class FirstDifference final : public RowSink {
 public:
  explicit FirstDifference(const Table& table) : table_(table) {}
  bool take(long index, double t, const State& y) override;

  // Every row of the table came and each printed the same.
  bool reproduces() const { return row < 0 && next == static_cast<long>(table_.rows.size()); }
  long row = -1;      // the first row that differs
  double units = 0;   // its largest difference, in units of the last place
  std::uint8_t printing = 0;  // how the rows before it print the run (Printing)

 private:
  const Table& table_;
};

struct PlotPoint {
  double t;
  double units[columns];  // the table's value minus the run's, per column
};

// The rows that differ up to row `last`, counted until there are more than
// `enough` (then the count is enough + 1): whether a run that parts from a
// table stays apart from it, at the cost of a few rows, not of the run.
class DifferingRows final : public RowSink {
 public:
  DifferingRows(const Table& table, long last, long enough) : table_(table), last_(last), enough_(enough) {}
  bool take(long index, double t, const State& y) override;

  long count = 0;

 private:
  const Table& table_;
  long last_;
  long enough_;
};

// Every row: how many differ, where first and by how much most, and, for a
// plot against t, at most `points` rows (in each stretch of rows the one
// that differs most).
class FullComparison final : public RowSink {
 public:
  FullComparison(const Table& table, std::size_t points);
  bool take(long index, double t, const State& y) override;

  long rows_differing = 0;
  std::uint8_t printing = 0;  // how the rows that agree print the run (Printing)
  long first_row = -1;
  double first_units[columns] = {0, 0, 0};
  double first_run[columns] = {0, 0, 0};  // the run's values there
  double largest = 0;
  long largest_row = -1;
  int largest_column = 0;
  std::vector<PlotPoint> plot;

 private:
  const Table& table_;
  std::size_t points_;
};
