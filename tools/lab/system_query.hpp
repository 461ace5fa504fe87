#pragma once

#include <cstddef>

#include "lab_query.hpp"
#include "tools/system/system_text.hpp"

// An experiment on a system the learner types, as its link names it, the
// text after "#lab?":
//   system=y0'%20%3D%20y1%3B%20y1'%20%3D%20-sin(y0)&start=1,0&t0=0&t1=10
//     &methods=euler,runge-kutta&steps=1000&sha=euler:<64 hex>,...
// Every field name=value, separated by "&", values %-escaped or not;
// system (the text, statements separated by ";" or new lines), start
// (Y0,Y1), t0, t1, methods and steps required, sha optional, as for the
// built-in models (lab_query.hpp). Y0, Y1, T0 and T1 are decimals with an
// optional minus sign, read as the system's own numbers are; T1 above T0,
// and the step (T1 - T0) / steps, one subtraction and one division, a
// positive finite double.
constexpr std::size_t max_system_value = 4 * max_system_text + 1;
constexpr std::size_t max_system_number = 64;

struct SystemQuery {
  // The text as typed, escapes undone (UTF-8).
  char text[max_system_value];
  // The numbers as typed, and as read.
  char y0_text[max_system_number];
  char y1_text[max_system_number];
  char t0_text[max_system_number];
  char t1_text[max_system_number];
  State start;
  double t0;
  double t1;
  double h;
  // Its methods, step count and hashes; no model.
  LabQuery runs;
};

// Fills `query` and compiles its text into `system`, or fills `problem`
// (its field "system" for the text, whose message is the compiler's, or
// "start", "t0", "t1", "methods", "steps", "sha", "link") and returns
// false.
bool parse_system_query(const char* text, SystemQuery& query, SystemProgram& system, QueryProblem& problem);

// The query's link text without its hashes, the system %-escaped as
// JavaScript's encodeURIComponent escapes it; at most max_system_query_text
// characters and a terminating NUL.
constexpr std::size_t max_system_query_text = 3 * max_system_value + 1024;
std::size_t format_system_query(const SystemQuery& query, char* out);
