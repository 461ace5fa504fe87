#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>

#include "number_format.hpp"
#include "state.hpp"

// The rows of the programs' tables: t and each component of the state, one
// field of row_field_width characters each. On the console, under the
// labels "t", "y0", "y1", each text left-adjusted in general notation; in
// "1.txt", each right-adjusted in fixed notation (number_format.hpp). Every
// writer of these rows takes them from here: the programs' streams, the
// runs tool, the checker's tables and the lab's run table. The line's end
// is the writer's (the programs end it as their host does).
//   t = 0.5, y = {1, -0.25}, console: "0.5                 1                   -0.25               "
//   t = 0.5, y = {1, -0.25}, file:    "            0.500000            1.000000           -0.250000"

constexpr std::size_t row_field_width = 20;
constexpr std::size_t row_fields = 1 + N;
constexpr std::size_t row_width = row_fields * row_field_width;

static_assert(max_console_text <= row_field_width, "every console text fits its field");
static_assert(row_field_width >= 3 + file_decimals, "a field holds a sign, a digit, the point and the decimals");

// The header: each label left-adjusted in its field, exactly row_width
// characters.
void put_header_row(char* row);

// A console row, exactly row_width characters.
inline void put_console_row(char* row, double t, const State& y) {
  std::memset(row, ' ', row_width);
  format_general(t, row);
  for (std::size_t k = 0; k < N; ++k) format_general(y[k], row + (k + 1) * row_field_width);
}

namespace row_format_detail {
// 10^n, exactly, for n <= 22.
constexpr double power_of_ten(int n) { return n == 0 ? 1.0 : 10.0 * power_of_ten(n - 1); }
}  // namespace row_format_detail

// The file texts of smaller magnitudes fit a field: a sign, up to
// row_field_width - 2 - file_decimals integer digits (a value just below
// the bound may round up to the bound itself), the point and the decimals.
constexpr double fits_file_field = row_format_detail::power_of_ten(static_cast<int>(row_field_width) - 3 - file_decimals);

// Whether every file text of the row fits its field, so that the row is
// exactly row_width characters (every row of the programs' runs).
inline bool file_row_fits(double t, const State& y) {
  bool fit = std::fabs(t) < fits_file_field;
  for (double component : y) fit = fit && std::fabs(component) < fits_file_field;
  return fit;
}

// A file row whose texts fit (file_row_fits), exactly row_width characters:
// blanks, and the texts over them, with no copy.
inline void put_fitting_file_row(char* row, double t, const State& y) {
  std::memset(row, ' ', row_width);
  format_fixed_ending_at(t, row + row_field_width);
  for (std::size_t k = 0; k < N; ++k) format_fixed_ending_at(y[k], row + (k + 2) * row_field_width);
}

// Any file row: a text longer than its field takes the room it needs, and
// pushes the fields after it right. Returns the length, at most
// max_file_row.
constexpr std::size_t max_file_field = max_file_text > row_field_width ? max_file_text : row_field_width;
constexpr std::size_t max_file_row = row_fields * max_file_field;
std::size_t put_file_row(char* out, double t, const State& y);

// One file field, right-adjusted, ending just before `end`: returns where
// it starts, row_field_width before end or, for a longer text, its start.
// Writes nothing outside the max_file_field characters before end.
char* put_file_field_ending_at(char* end, double value);
