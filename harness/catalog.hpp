#pragma once

#include "run_plan.hpp"
#include "stage_observer.hpp"

// What the tools (the runs tool, the lab, the table checker) know of the
// programs' parts: each method and model under the name that commands,
// links and tables give it, and each program as its plan, its method and
// its model. The programs themselves need none of it.

struct Method {
  const char* id;     // "modified-euler": its name in commands and links
  const char* label;  // "modified Euler": its name in tables and legends
  Stepper step;
  NotedStepper noted_step;  // the same step, its stages seen by the notes
  int evaluations;  // right-hand-side evaluations a step
  int order;        // halving h divides the global error by 2^order
  // Each stage's weight in the step, as the method's definition gives it,
  // for the step view: "1/6, 1/3, 1/3, 1/6". Words only: the step itself
  // is the stepper's.
  const char* stage_weights = "";
};

struct Model {
  const char* id;     // "cubic-oscillator"
  const char* label;  // "damped cubic oscillator"
  RightHandSide rhs;
  // The step that spans the model's interval in `steps` steps, computed as
  // the model's program computes its own: its step for its own count.
  // requires steps >= 1
  double (*step_for)(long steps);
};

struct Program {
  const char* name;
  RunPlan (*plan)();
  const Method* method;  // the method of the plan's stepper
  const Model* model;    // the model of the plan's right-hand side
};
