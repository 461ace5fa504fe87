#pragma once

#include <string>

#include "harness/number_format.hpp"

// A double's console and file texts as strings.
inline std::string console_text(double value) {
  char text[max_console_text];
  return std::string(text, format_general(value, text));
}

inline std::string file_text(double value) {
  char text[max_file_text];
  char* const end = text + max_file_text;
  return std::string(format_fixed_ending_at(value, end), end);
}
