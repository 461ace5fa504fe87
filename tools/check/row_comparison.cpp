/*
 * Three sinks hold the rows of a run against a table, asking printing_of whether each value prints
 * as the table has it and match_field how far off it is. A walk offers rows in order through take,
 * whose false result ends the run early. FirstDifference and DifferingRows use that to save steps,
 * while FullComparison goes on through the whole table and also thins the differences for a plot.
 */
#include "row_comparison.hpp"

#include <cmath>

#include "column_format.hpp"

bool FirstDifference::take(long index, double t, const State& y) {
  if (index >= static_cast<long>(table_.rows.size())) return false;
  const TableRow& row_of_table = table_.rows[static_cast<std::size_t>(index)];
  const double values[columns] = {t, y[0], y[1]};
  std::uint8_t found = 0;
  bool same = true;
  for (int c = 0; c < columns && same; ++c) {
    const std::uint8_t how = printing_of(values[c], table_, row_of_table, c);
    found |= how;
    same = how != Printing::differs;
  }
  if (same) {
    // Only a row that agrees in all its columns adds to printing; what a differing row found is
    // dropped.
    printing |= found;
    return true;
  }
  row = index;
  for (int c = 0; c < columns; ++c) {
    const double size = std::fabs(match_field(values[c], row_of_table.field[c], table_.format[c]).units);
    // The negated test also takes a NaN size, which size > units would pass over.
    if (!(size <= units)) units = size;
  }
  return false;
}

bool DifferingRows::take(long index, double t, const State& y) {
  if (index >= static_cast<long>(table_.rows.size()) || index > last_) return false;
  const TableRow& row = table_.rows[static_cast<std::size_t>(index)];
  const double values[columns] = {t, y[0], y[1]};
  bool same = true;
  for (int c = 0; c < columns && same; ++c) same = printing_of(values[c], table_, row, c) != Printing::differs;
  if (!same) ++count;
  // With enough_ at 3, the fourth differing row ends the walk.
  return count <= enough_;
}

FullComparison::FullComparison(const Table& table, std::size_t points) : table_(table), points_(points) {}

bool FullComparison::take(long index, double t, const State& y) {
  if (index >= static_cast<long>(table_.rows.size())) return false;
  const TableRow& row = table_.rows[static_cast<std::size_t>(index)];
  const double values[columns] = {t, y[0], y[1]};
  PlotPoint point{t, {0, 0, 0}};
  bool differs = false;
  double row_largest = 0;
  std::uint8_t found = 0;
  for (int c = 0; c < columns; ++c) {
    const std::uint8_t how = printing_of(values[c], table_, row, c);
    found |= how;
    if (how != Printing::differs) continue;
    const FieldMatch match = match_field(values[c], row.field[c], table_.format[c]);
    differs = true;
    point.units[c] = match.units;
    const double size = std::fabs(match.units);
    if (!(size <= row_largest)) row_largest = size;
    // The test on largest_row records the first differing column even if its size is 0.
    if (!(size <= largest) || largest_row < 0) {
      largest = size;
      largest_row = index;
      largest_column = c;
    }
  }
  if (!differs) printing |= found;
  if (differs) {
    ++rows_differing;
    if (first_row < 0) {
      first_row = index;
      for (int c = 0; c < columns; ++c) {
        first_units[c] = point.units[c];
        first_run[c] = values[c];
      }
    }
  }
  if (points_ > 0) {
    // Rows are spread over the points in equal stretches; a stretch keeps
    // its first row until one that differs more comes.
    const std::size_t rows = table_.rows.size();
    // Rounded up, so the slots never outnumber points_: 10 rows over 4 points give stretches of 3
    // and slots 0 to 3. The row check at the top ensures at least one row, so stretch is not 0.
    const std::size_t stretch = (rows + points_ - 1) / points_;
    const std::size_t slot = static_cast<std::size_t>(index) / stretch;
    const auto size_of = [](const PlotPoint& p) {
      double size = 0;
      for (double units : p.units)
        if (!(std::fabs(units) <= size)) size = std::fabs(units);
      return size;
    };
    // Relies on rows coming in order from 0 with none left out: a new slot is then the next
    // element of plot.
    if (slot >= plot.size()) {
      plot.push_back(point);
    } else if (!(row_largest <= size_of(plot.back()))) {
      plot.back() = point;
    }
  }
  return true;
}
