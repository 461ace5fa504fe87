#pragma once

#include <functional>
#include <string>
#include <vector>

#include "candidate_runs.hpp"
#include "row_comparison.hpp"
#include "table.hpp"
#include "time_column.hpp"

// The slips learners make, each a run of its own beside the exact one: a
// walk, a stepper or a model that differs from the exact run in one named
// way. A variant reproduces a table when its rows print exactly as the
// table's do.
//
//   time-n-h             t after n steps is n*h, not the running sum
//   rounded-pi           h from pi rounded or cut to 2 ... 15 decimals, or 22/7
//                        (the rotation, whose step is 2*pi / steps)
//   rounded-step         h rounded or cut to 1 ... 16 significant digits
//   float-step           h (or the rotation's pi) a float, the state in double
//   rounded-states       each state carried on as printed, in the table's format
//   float                everything in single precision
//   fma                  multiply-adds fused, as GCC or as Clang contract them
//   rk-sum-grouped       Runge-Kutta's sum as (k1 + 2k2 + 2k3 + k4)*h/6
//   rk-textbook-sum      Runge-Kutta's last line as textbooks write it
//   corrector-reordered  modified Euler's corrector summed in another order
//   explicit-midpoint    the midpoint method where modified Euler was asked
//   semi-implicit-euler  explicit Euler one component after the other
//   times-hundred        the oscillator's /0.01 written as *100
//   float-coefficients   the oscillator's coefficients typed as floats
//   console-row-early    each console row taken before its block, not after
//
// The variants of a method or model are keyed by its id; a method or model
// without a form of a variant is not tried with it.

// The ids, in the order they are tried and named.
extern const char* const variant_ids[];
extern const int variant_count;

// One variant of one run: its id, what exactly it changed, its times, and
// its rows.
struct Trial {
  const char* id;
  std::string detail;
  TimeColumn times;
  Layout layout;
  std::function<void(RowSink&)> walk;
};

std::vector<Trial> variant_trials(const Candidate& run, const Table& table);
