#pragma once

#include <cstddef>

#include "double_double.hpp"
#include "harness/state.hpp"

// A model's solution where no closed form is known: high-precision values
// at evenly spaced nodes, computed when the page is built (by
// compare/lab_reference.py, with mpmath) and shipped as a text file, and
// carried from the nearest node to any time by the Taylor series of the
// model's own equation, summed in double-double. The nodes' spacing keeps
// every time within half a spacing of a node, where the first term left out
// of the series is far below 10^-30; the file's check values, mpmath's own
// at the midpoints (the times farthest from any node), show it.
//
// The file, every double a hexadecimal float, a value v as hi + lo:
//   slopes lab reference
//   model cubic-oscillator
//   source <one line: where the values come from and how far to trust them>
//   start <y0> <y1>
//   spacing <s>
//   node <t> <y0 hi> <y0 lo> <y1 hi> <y1 lo>      node i at t = i s, from 0
//   check <t> <y0 hi> <y0 lo> <y1 hi> <y1 lo>     any number of them
constexpr int max_reference_nodes = 256;
constexpr int max_reference_checks = 256;
constexpr int taylor_terms = 31;

// The Taylor coefficients of a model's solution through y at some time:
// coefficient k of component i is y_i^(k) / k!.
using TaylorSeries = void (*)(const DoubleDouble (&y)[N], DoubleDouble (&coefficients)[N][taylor_terms]);

struct ShippedReference {
  char source[240];
  State start;
  double spacing;
  int node_count;
  DoubleDouble coefficients[max_reference_nodes][N][taylor_terms];
  int check_count;
  double check_time[max_reference_checks];
  DoubleDouble check_value[max_reference_checks][N];
};

// The nodes the lab asks for, covering [0, interval] and one spacing
// beyond: spacing the largest power of two at most interval / 128.
struct ReferenceGrid {
  double spacing;
  int node_count;
};
ReferenceGrid reference_grid(double interval);

// Reads the file at `path` for `model` from `start`, and the series of
// every node. On failure returns false and says why in `why`.
bool load_reference(const char* path, const char* model, const State& start, const ReferenceGrid& grid,
                    TaylorSeries series, ShippedReference& reference, char* why, std::size_t why_size);

// The solution at time t: false where t is not within half a spacing of a
// node.
bool reference_at(const ShippedReference& reference, const DoubleDouble& t, DoubleDouble (&y)[N]);

// The largest difference, over the check values and both components,
// between the series and mpmath's value.
double largest_check_difference(const ShippedReference& reference);
