#pragma once

#include "double_double.hpp"
#include "harness/state.hpp"
#include "lab_run.hpp"
#include "tools/system/system_program.hpp"

// The lab's own reference solution of a typed system, which has no exact
// one: the classical Runge-Kutta method in double-double on the system's
// program evaluated in double-double (system_program_double_double.hpp),
// at 2^k times the runs' step count, k = 1, 2, ..., each level from the
// start anew, until the two finest levels differ by at most the goal at
// every state kept, or the next level would pass the budget. The goal is
// reference_goal_ratio of the smallest error at the end among the runs
// shown (the levels' own difference falls 16 times a level; the finest
// level is nearer the truth than that still), but never below
// reference_floor of the state's size, what double-double's rounding
// over a million steps leaves. The budget counts evaluations of the
// right-hand side (both equations), over every level; with it spent before
// the goal is met, the errors are measured against the finest level all
// the same, and the page says so.
//
// The reference is kept at the states the view shows (nodes, steps n of
// the runs, at the elapsed time n h), with the right-hand side there, which
// carries it to a time a few ulps off a node (the end of a run of another
// count, for the convergence study) to far below the goal. Fixed capacity,
// no heap, no exceptions.
constexpr double reference_goal_ratio = 1e-6;
constexpr double reference_floor = 1e-28;
constexpr long long default_reference_budget = 1LL << 22;
constexpr int max_reference_levels = 40;
constexpr int max_computed_nodes = max_samples + max_rows + 1;
// A time within this fraction of the run's length of a node is carried
// there along the slope: the second-order term left out is below
// 2^-88 of the state's scale.
constexpr double reference_reach = 0x1p-44;

struct ComputedReference {
  const SystemProgram* system;
  double t0;
  double h;
  long steps;
  int node_count;
  long nodes[max_computed_nodes];  // increasing, from 0 to steps
  DoubleDouble y[max_computed_nodes][N];      // the finest level's states there
  DoubleDouble slope[max_computed_nodes][N];  // and its right-hand side
  int level_count;
  long level_steps[max_reference_levels];
  // Between the two finest levels, the largest Euclidean norm of their
  // difference over the nodes (NaN with one level), and the goal.
  double difference;
  double goal;
  bool reached;
  // Every level's every state finite; false: no reference.
  bool finite;
  long long evaluations;
  long long budget;
};

// Computes the reference of `system` from `start` at t0 for runs of
// `steps` steps of h, kept at the states `picks` holds and at the end;
// `ends` are the runs' last states, whose errors set the goal.
void compute_reference(const SystemProgram& system, const State& start, double t0, double h, long steps,
                       const StatePicks& picks, const State* ends, int end_count, long long budget,
                       ComputedReference& reference);

// The reference at the elapsed time t (from t0): false where t is no
// node's time nor within reference_reach of one, or there is no reference.
bool computed_reference_at(const ComputedReference& reference, const DoubleDouble& t, DoubleDouble (&y)[N]);
