#pragma once

#include "harness/run_plan.hpp"
#include "harness/state.hpp"

// The stages of one step of a run, as the run's own stepper takes them:
// the plan's stepper is called once, on the run's state n, with a
// right-hand side that calls the plan's model and notes where each slope
// is evaluated and what it is. Nothing of a stepper is copied, so the
// stages are exactly those of the programs' arithmetic, and the state the
// step ends in is the run's state n + 1, bit for bit.
constexpr int max_stages = 8;

struct Stage {
  double t;      // where the slope is evaluated: the time
  State y;       // and the state
  State slope;   // the model's right-hand side there
};

struct StepStages {
  long n;
  double t;  // the run's state n
  State y;
  int count;  // the stages the step took: its method's evaluations
  Stage stages[max_stages];
  double next_t;  // the state the step ended in: the run's state n + 1
  State next;
};

// Walks `plan` (all its steps in one block, as an experiment's) to its
// state n and takes step n observed. False, filling nothing, unless
// 0 <= n < the plan's steps.
bool step_stages(const RunPlan& plan, long n, StepStages& out);
