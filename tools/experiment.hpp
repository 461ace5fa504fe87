#pragma once

#include "harness/catalog.hpp"
#include "harness/run_plan.hpp"

// A run named by its method, its model and its step count: the model's
// interval in `steps` steps of model.step_for(steps), from the start of the
// first program of that model (or the model's own, for a model of the tools
// alone). For the program's own count that is the
// program's own run; for its count times 2^k, its step divided by 2^k
// exactly (both the step rules divide an exact interval by the count).
constexpr long max_experiment_steps = 1000000;

struct Experiment {
  const Method* method;
  const Model* model;
  long steps;
  RunPlan plan;  // one block of all the steps
};

// Fills `experiment`, or returns why it cannot: an unknown method or
// model, or a count outside 1 ... max_experiment_steps. nullptr on success.
const char* make_experiment(const char* method, const char* model, long steps, Experiment& experiment);
