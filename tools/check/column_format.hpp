#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "table.hpp"

// A run's value set against a table's field, printed the way the field's
// column is (table.hpp): the same text, or how far apart.

struct FieldMatch {
  bool same;
  // The table's value minus the run's printed one, in units of the last
  // printed place (the finer one where the two differ in magnitude, as in
  // 9.99999999 against 10.0000000); in units in the last place of the
  // double for hexadecimal columns. Infinite where the run's value is not
  // finite. Exact up to 2^53 units.
  double units;
};

// Whether the value prints as the field does by the programs' rule; the
// quick test.
bool same_as_printed(double value, const Field& field, const ColumnFormat& format);

// The ways a field can be a correct printing of a double, as bits: a table
// agrees with a run when every field is one of them.
namespace Printing {
constexpr std::uint8_t differs = 0;
// The programs' rule: 17 significant digits, then rounded again at the
// printed place (decimal_rounding.hpp); or every bit, in hexadecimal.
constexpr std::uint8_t programs = 1;
// The exact value rounded once at the printed place, ties either way, as
// C's printf rounds.
constexpr std::uint8_t rounded_once = 2;
// 15 to 17 significant digits that read back as the double, as the
// shortest text of each double does (Python's print, JavaScript's).
constexpr std::uint8_t reads_back = 4;
// A zero printed with a minus sign where the run's prints without one, and
// the other way round: equal in value.
constexpr std::uint8_t minus_zero = 8;
constexpr std::uint8_t plus_zero = 16;
}  // namespace Printing

// How the row's field in `column` prints the value: one of the bits above,
// or Printing::differs.
std::uint8_t printing_of(double value, const Table& table, const TableRow& row, int column);

FieldMatch match_field(double value, const Field& field, const ColumnFormat& format);

// The double nearest the value as printed: a state carried on rounded.
double rounded_as_printed(double value, const ColumnFormat& format);

// The value's text as the column prints it (at most max_column_text).
constexpr std::size_t max_column_text = 96;
std::size_t format_as_column(double value, const ColumnFormat& format, char* out);

// "6 decimals", "9 significant digits", "hexadecimal floats".
std::string describe(const ColumnFormat& format);
