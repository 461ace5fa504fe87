#pragma once

#include <cstddef>

#include "harness/state.hpp"
#include "hex_float.hpp"

// A state as a line of text: every bit of it ("t y0 y1" in hexadecimal
// floats), or the row "1.txt" holds for it. Each ends with "\n".
constexpr std::size_t max_hex_state_text = 3 * (max_hex_float_text + 1);
std::size_t format_hex_state(double t, const State& y, char* out);

constexpr std::size_t max_file_row_text = 3 * 400;
std::size_t format_file_row(double t, const State& y, char* out);
