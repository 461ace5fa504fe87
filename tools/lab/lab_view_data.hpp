#pragma once

#include "convergence.hpp"
#include "double_double.hpp"
#include "lab_model.hpp"
#include "lab_query.hpp"
#include "lab_run.hpp"
#include "model_truth.hpp"
#include "tools/experiment.hpp"
#include "tools/system/system_program.hpp"

// What a view of the lab is made from: the experiment's runs, the truth at
// the states they show and along the interval, and the convergence study
// of its methods. Large; a command keeps one.
struct LabViewData {
  // For a typed system, its compiled program, start, interval and step,
  // and query.model is nullptr: the plots' direction field is its
  // right-hand side at t0 and its stability its linearisation at its
  // start.
  const SystemProgram* system = nullptr;
  State system_start = {0, 0};
  double system_t0 = 0;
  double system_t1 = 0;
  double system_h = 0;
  LabQuery query;
  LabModel lab;
  Truth truth;
  StatePicks picks;
  Experiment experiments[max_lab_methods];
  LabRun runs[max_lab_methods];
  ConvergenceRow ends[max_lab_methods];  // each run's own row of the study
  ConvergenceSeries series[max_lab_methods];
  // The truth at each sampled state's time n h, where known.
  bool sample_known[max_samples];
  DoubleDouble sample_truth[max_samples][N];
  // The truth's own curve, at evenly spaced times over the run.
  int curve_count;
  double curve_time[max_samples];
  State curve[max_samples];
};
