#pragma once

#include <cstddef>

#include "system_program.hpp"
#include "tools/check/table_check.hpp"

// A learner's table of a typed system held against the exact run of it:
// the table's row 0 is the start (t0, y0, y1, each read to the nearest
// double), the run goes to t1 (named, or the last row's t as read) in the
// named count of steps of (t1 - t0) / steps by the named method's own
// stepper, and the table holds every stride-th state from the initial one
// (rows - 1 must divide the count). No variants are tried: the verdict
// says whether the table is the run, and where it first differs.
struct TypedCheckRequest {
  const char* method = nullptr;  // a method's id
  long steps = 0;
  const char* steps_text = nullptr;  // as typed, for messages
  bool t1_named = false;
  double t1 = 0;
  std::size_t plot_points = 0;
  bool no_reference = false;
};

// The model a typed system's verdicts name: "the typed system".
extern const Model typed_system_model;

Verdict check_typed_table(const char* text, std::size_t size, const SystemProgram& system,
                          const TypedCheckRequest& request);
