/*
 * Builds table rows as bare characters with no terminating zero: blanks go down first, then the
 * texts over them.
 */
#include "row_format.hpp"

namespace {

constexpr const char* labels[row_fields] = {"t", "y0", "y1"};
static_assert(N == 2, "a label for each component");

}  // namespace

void put_header_row(char* row) {
  std::memset(row, ' ', row_width);
  for (std::size_t k = 0; k < row_fields; ++k) {
    std::memcpy(row + k * row_field_width, labels[k], std::strlen(labels[k]));
  }
}

char* put_file_field_ending_at(char* end, double value) {
  std::memset(end - row_field_width, ' ', row_field_width);
  char* const start = format_fixed_ending_at(value, end);
  // A longer text has overwritten all the blanks and starts before them: -1e15 takes 1 + 16 + 1 +
  // 6 = 24 characters, so the field starts at end - 24, not end - 20.
  return start < end - row_field_width ? start : end - row_field_width;
}

std::size_t put_file_row(char* out, double t, const State& y) {
  if (file_row_fits(t, y)) {
    put_fitting_file_row(out, t, y);
    return row_width;
  }
  char* p = out;
  for (std::size_t k = 0; k < row_fields; ++k) {
    // Built in scratch first, since a field's length is known only once it is formatted.
    char field[max_file_field];
    char* const end = field + sizeof field;
    const char* start = put_file_field_ending_at(end, k == 0 ? t : y[k - 1]);
    const auto length = static_cast<std::size_t>(end - start);
    std::memcpy(p, start, length);
    p += length;
  }
  return static_cast<std::size_t>(p - out);
}
