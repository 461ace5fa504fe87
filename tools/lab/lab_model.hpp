#pragma once

#include "harness/catalog.hpp"
#include "harness/run_plan.hpp"

// What the lab takes from a model's first program (or from the model, for
// one of the tools alone): its plan (start, count, console blocks, step),
// its interval, and the step counts the lab
// offers, the program's own count times 2^k for k = -3 ... 7 where that is
// a whole number within the lab's bound.
constexpr int lowest_count_power = -3;
constexpr int highest_count_power = 7;
constexpr int max_lab_counts = highest_count_power - lowest_count_power + 1;

struct LabModel {
  const Model* model;
  const Program* program;  // nullptr for a model no program runs
  // Whose own count and step these are, for the texts: "oneslope", or
  // "the model" for a model no program runs.
  const char* owner;
  RunPlan plan;
  long own_steps;
  double interval;  // own_steps * plan.h, rounded once
  int count_count;
  long counts[max_lab_counts];
  int powers[max_lab_counts];  // counts[i] = own_steps * 2^powers[i]
};

LabModel lab_model(const Model& model);

// The power k where steps = own_steps * 2^k is one of the counts offered;
// false for any other count.
bool count_power(const LabModel& lab, long steps, int& power);
