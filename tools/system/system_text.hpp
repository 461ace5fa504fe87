#pragma once

#include <cstddef>

#include "system_program.hpp"

// A two-dimensional system as a learner types it, compiled once:
//
//   k = 0.15
//   y0' = y1
//   y1' = -(k*y1 + 2*y0 + 0.2*y0^3)/0.01
//
// Statements are separated by ";" or new lines; blank ones are allowed.
// "y0' = EXPR" is required, "y1' = EXPR" optional (without it y1' = 0 and
// y1 is no name of the system); each at most once. "NAME = EXPR" defines a
// parameter, at most once; its value may use numbers and the parameters
// defined before it, and is computed once. The equations may use t, y0,
// y1 and every parameter.
//
// EXPR: decimal numbers (digits, an optional fraction, an optional
// exponent: 2, 0.15, .5, 1e-3), read to the nearest double; names;
// + - * / left to right, * and / before + and -; unary minus; ^ (right to
// left, before unary minus: -x^2 is -(x^2)); parentheses; sqrt(x), abs(x),
// min(a, b), max(a, b), sin, cos, tan, exp, log, atan, tanh. The order of
// evaluation is the text's, as system_program.hpp says.
//
// Limits: max_system_text characters (UTF-8 characters, not bytes), and
// max_system_nesting levels of nesting, each parenthesis, function call,
// unary minus and real exponent a level.
//
// Messages name the place of the fault as "column C: ..." with columns
// counted from 1 in characters from the start of the line, across ";"
// too; where the text has more than one line, as "line L, column C: ...".
constexpr std::size_t max_system_text = 2000;
constexpr int max_system_nesting = 64;
constexpr std::size_t max_system_message = 2600;

struct SystemError {
  char message[max_system_message];
};

// Compiles text[0 ... length) into `program`; false with the message in
// `error` when the text is not a system.
bool compile_system(const char* text, std::size_t length, SystemProgram& program, SystemError& error);
