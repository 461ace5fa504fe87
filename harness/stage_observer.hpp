#pragma once

#include "state.hpp"

// What a step shows of itself as it goes: each slope it takes, in the
// order it takes them, with the time and the state it takes it at (for
// modified Euler the second state is the predictor; for Runge-Kutta the
// slopes are k1 ... k4). A method's step template calls its observer right
// after each evaluation of the right-hand side, and the observer only
// reads: the step's arithmetic is the same whatever watches it.

// The programs' observer: nothing watches, and nothing of it is left in
// the compiled step.
struct NoStages {
  template <class Real>
  void operator()(Real, const StateOf<Real>&, const StateOf<Real>&) const {}
};

// An observer behind a plain function, for the tools that pick a method at
// run time (the lab's step view): Method::noted_step takes one.
class StageNotes {
 public:
  virtual void slope(double t, const State& y, const State& slope) = 0;

 protected:
  ~StageNotes() = default;
};

// The step template's observer that hands each stage to `notes`.
struct ToStageNotes {
  StageNotes& notes;
  void operator()(double t, const State& y, const State& slope) const { notes.slope(t, y, slope); }
};

// A step as a plain function whose stages `notes` sees.
using NotedStepper = void (*)(double& t, State& y, double h, RightHandSide rhs, StageNotes& notes);
