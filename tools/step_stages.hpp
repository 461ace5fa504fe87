#pragma once

#include "harness/state.hpp"
#include "tools/experiment.hpp"

// The stages of one step of a run, as the run's own method takes them: the
// method's step template, instantiated with an observer of its stages
// (Method::noted_step), takes the run's state n and notes where each slope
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

// Walks the run's plan to its state n and takes step n observed. False,
// filling nothing, unless 0 <= n < the plan's steps.
bool step_stages(const Experiment& run, long n, StepStages& out);
