/*
 * Formats a state into the caller's buffer and returns the length with the "\n" counted; write by
 * that length, as no NUL ends the line.
 */
#include "state_text.hpp"

#include <cstring>

#include "harness/row_format.hpp"

static_assert(max_file_row + 1 <= max_file_row_text, "a row and its line's end fit");

std::size_t format_hex_state(double t, const State& y, char* out) {
  char* p = out;
  for (double value : {t, y[0], y[1]}) {
    p += format_hex_float(value, p);
    *p++ = ' ';
  }
  // Replaces the blank after the last value.
  p[-1] = '\n';
  return static_cast<std::size_t>(p - out);
}

std::size_t format_file_row(double t, const State& y, char* out) {
  const std::size_t length = put_file_row(out, t, y);
  out[length] = '\n';
  return length + 1;
}
