#pragma once

#include <cstddef>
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

// Whether the value prints as the field does; the quick test.
bool same_as_printed(double value, const Field& field, const ColumnFormat& format);

FieldMatch match_field(double value, const Field& field, const ColumnFormat& format);

// The double nearest the value as printed: a state carried on rounded.
double rounded_as_printed(double value, const ColumnFormat& format);

// The value's text as the column prints it (at most max_column_text).
constexpr std::size_t max_column_text = 96;
std::size_t format_as_column(double value, const ColumnFormat& format, char* out);

// "6 decimals", "9 significant digits", "hexadecimal floats".
std::string describe(const ColumnFormat& format);
