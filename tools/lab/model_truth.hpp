#pragma once

#include <cstddef>

#include "computed_reference.hpp"
#include "double_double.hpp"
#include "harness/catalog.hpp"
#include "shipped_reference.hpp"

// What the lab measures a model's runs against, by the model's id: the
// exact solution of the rotation or the stiff linear decay (closed forms), a reference shipped with the
// page for a model without one (shipped_reference.hpp), or nothing, for a
// model the lab knows no solution of; the page then shows no errors and
// says so. A typed system's truth is the reference the lab computes
// (computed_reference.hpp).
enum class TruthKind { none, exact, reference, computed };

// A model's exact solution from `start` at the exact time t.
using ExactSolution = void (*)(const State& start, const DoubleDouble& t, DoubleDouble (&y)[N]);

struct Truth {
  TruthKind kind;
  State start;
  ExactSolution exact;  // for TruthKind::exact
  const ShippedReference* reference;
  const ComputedReference* computed;  // for TruthKind::computed
  // One sentence for the page: what the errors are measured against, or
  // why there are none; all its detail, for "how is this known?".
  char about[1000];
  // The same in the words a student needs first: "Errors against a
  // reference accurate to 29 decimal places."
  char plain[200];
};

// The models whose reference ships with the page, and the nodes each
// needs: the model's interval is `interval` (its first program's steps
// times h).
struct ShippedModel {
  const char* model;
  TaylorSeries series;
};
const ShippedModel* shipped_model(const char* model);
const ShippedModel* shipped_models_begin();
const ShippedModel* shipped_models_end();

// Sets up the truth for runs of `model` from `start` over `interval`,
// reading a shipped reference from the directory `references`
// (<model>.ref there).
void prepare_truth(const Model& model, const State& start, double interval, const char* references, Truth& truth);

// The truth at the exact time t; false where it is not known there.
bool truth_at(const Truth& truth, const DoubleDouble& t, DoubleDouble (&y)[N]);

// |y - truth|, the Euclidean norm of the difference, each component's
// difference rounded to a double first.
double error_norm(const State& y, const DoubleDouble (&truth)[N]);
