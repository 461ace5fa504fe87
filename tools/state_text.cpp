#include "state_text.hpp"

#include <cstring>

#include "harness/number_format.hpp"
#include "harness/result_streams.hpp"

static_assert(ResultStreams::width + max_number_text <= max_file_row_text / 3, "a field fits its third of a row");

std::size_t format_hex_state(double t, const State& y, char* out) {
  char* p = out;
  for (double value : {t, y[0], y[1]}) {
    p += format_hex_float(value, p);
    *p++ = ' ';
  }
  p[-1] = '\n';
  return static_cast<std::size_t>(p - out);
}

std::size_t format_file_row(double t, const State& y, char* out) {
  constexpr std::size_t width = ResultStreams::width;
  char* p = out;
  for (double value : {t, y[0], y[1]}) {
    char field[width + max_number_text];
    char* const end = field + sizeof field;
    const char* start = format_fixed_ending_at(value, end);
    const std::size_t length = static_cast<std::size_t>(end - start);
    const std::size_t padding = length < width ? width - length : 0;
    std::memset(p, ' ', padding);
    std::memcpy(p + padding, start, length);
    p += padding + length;
  }
  *p++ = '\n';
  return static_cast<std::size_t>(p - out);
}
