/*
 * Decides what the errors of a model's runs are measured against, then evaluates that truth at a
 * given time. prepare_truth tries the closed forms by model id, then the table of shipped
 * references, and otherwise leaves a sentence saying why there are no errors. It must run before
 * truth_at, which dispatches on the kind it set, and error_norm reduces the result to one number.
 * A loaded reference lives in one buffer of this file that truth.reference points into, so loading
 * another changes what earlier Truths see.
 */
#include "model_truth.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "circle_functions.hpp"
#include "cubic_oscillator_series.hpp"
#include "exponential.hpp"
#include "harness/number_format.hpp"
#include "number_texts.hpp"
#include "tools/stiff_decay.hpp"

namespace {

// The models whose solution the lab knows in closed form. dy0/dt = -y1,
// dy1/dt = y0 turns the start about the origin at unit speed.
constexpr const char* rotation = "rotation";

// Applies the rotation matrix for angle t to the start. The start is widened to double-double
// first, so products and sums keep the precision of cos_sin. From (1, 0) a quarter turn leads to
// (0, 1).
void rotation_solution(const State& start, const DoubleDouble& t, DoubleDouble (&y)[N]) {
  const CosSin turn = cos_sin(t);
  const DoubleDouble a = double_double(start[0]);
  const DoubleDouble b = double_double(start[1]);
  y[0] = a * turn.cos - b * turn.sin;
  y[1] = a * turn.sin + b * turn.cos;
}

// dy0/dt = λ y0, dy1/dt = μ y1: each component decays on its own.
static_assert(stiff_fast_rate == -50 && stiff_slow_rate == -1, "the texts below name the rates");
// The components never mix, so each is its start times its own exponential: at t = 0.1, y0 has
// shrunk by e^-5 and y1 only by e^-0.1.
void stiff_decay_solution(const State& start, const DoubleDouble& t, DoubleDouble (&y)[N]) {
  y[0] = exponential(t * stiff_fast_rate) * start[0];
  y[1] = exponential(t * stiff_slow_rate) * start[1];
}

// The id must equal the Model's id exactly, since it is compared with strcmp and also names the
// .ref file.
constexpr ShippedModel shipped[] = {{"cubic-oscillator", cubic_oscillator_series}};

// One reference a run of the lab needs at most: that of its model.
ShippedReference loaded;

// Ends the text with a NUL for the %s of snprintf, so `out` needs room for one character more than
// the number.
std::size_t general(double value, char* out) {
  const std::size_t length = format_general(value, out);
  out[length] = '\0';
  return length;
}

}  // namespace

const ShippedModel* shipped_models_begin() { return shipped; }
const ShippedModel* shipped_models_end() { return shipped + sizeof shipped / sizeof shipped[0]; }

const ShippedModel* shipped_model(const char* model) {
  for (const ShippedModel* s = shipped_models_begin(); s != shipped_models_end(); ++s)
    if (std::strcmp(s->model, model) == 0) return s;
  return nullptr;
}

void prepare_truth(const Model& model, const State& start, double interval, const char* references, Truth& truth) {
  // Starting from none means that an early return without a truth leaves a Truth for which
  // truth_at answers false; the pointers are cleared in case the struct is reused.
  truth.kind = TruthKind::none;
  truth.start = start;
  truth.reference = nullptr;
  truth.exact = nullptr;
  truth.computed = nullptr;
  char a[max_number_text + 1];
  if (std::strcmp(model.id, stiff_decay_model.id) == 0) {
    truth.kind = TruthKind::exact;
    truth.exact = stiff_decay_solution;
    char b[max_number_text + 1];
    general(start[0], a);
    general(start[1], b);
    std::snprintf(truth.about, sizeof truth.about,
                  "the exact solution, y0 = %s·e^(−50t) and y1 = %s·e^(−t), at the exact time n h of each state "
                  "(e^x to about 30 digits, the lab's own)",
                  a, b);
    std::snprintf(truth.plain, sizeof truth.plain, "Errors against the exact solution: y0 = %s·e^(−50t), y1 = %s·e^(−t).",
                  a, b);
    return;
  }
  if (std::strcmp(model.id, rotation) == 0) {
    truth.kind = TruthKind::exact;
    truth.exact = rotation_solution;
    // The radius is the start's distance from the origin, 5 for a start of (3, 4), because the
    // rotation preserves it.
    general(std::sqrt(start[0] * start[0] + start[1] * start[1]), a);
    std::snprintf(truth.about, sizeof truth.about,
                  "the exact solution, the circle of radius %s through the start, "
                  "at the exact time n h of each state (cos and sin to about 31 digits, the lab's own)",
                  a);
    std::snprintf(truth.plain, sizeof truth.plain, "Errors against the exact solution: the circle of radius %s.", a);
    return;
  }
  const ShippedModel* shipped_one = shipped_model(model.id);
  if (shipped_one == nullptr) {
    std::snprintf(truth.about, sizeof truth.about, "no errors: the lab knows no exact solution or reference of the %s",
                  model.label);
    std::snprintf(truth.plain, sizeof truth.plain, "No errors: the lab knows no exact solution of the %s.",
                  model.label);
    return;
  }
  char path[1024];
  std::snprintf(path, sizeof path, "%s/%s.ref", references, model.id);
  char why[400];
  // On failure the kind is still none and truth.reference still null, so whatever `loaded` then
  // holds is not reached through this Truth.
  if (!load_reference(path, model.id, start, reference_grid(interval), shipped_one->series, loaded, why, sizeof why)) {
    std::snprintf(truth.about, sizeof truth.about, "no errors: the reference did not load (%s)", why);
    std::snprintf(truth.plain, sizeof truth.plain, "No errors: the reference solution did not load.");
    return;
  }
  truth.kind = TruthKind::reference;
  truth.reference = &loaded;
  const double checked = largest_check_difference(loaded);
  a[format_scientific(checked, 2, a)] = '\0';
  // Within d.de-E of the truth, below 10^-(E-1): good to E - 1 decimal
  // places. The exponent is read from the text, as the page shows it.
  const char* exponent = std::strchr(a, 'e');
  // A difference of "3.1e-30" gives 30 - 1 = 29 places. A zero difference prints as "0.0e+00",
  // whose plus sign gives 0 places, and so the sentence without a number.
  const int places = exponent != nullptr && exponent[1] == '-' ? std::atoi(exponent + 2) - 1 : 0;
  if (places > 0) {
    std::snprintf(truth.plain, sizeof truth.plain, "Errors against a reference solution accurate to %d decimal places.",
                  places);
  } else {
    std::snprintf(truth.plain, sizeof truth.plain, "Errors against a reference solution.");
  }
  std::snprintf(truth.about, sizeof truth.about,
                "a reference solution: %s, at %d nodes shipped with the page, carried to the exact time "
                "n h of each state by the Taylor series of the model's equation in double-double; at "
                "the %d times farthest from a node it is within %s of mpmath's own values",
                loaded.source, loaded.node_count, loaded.check_count, a);
}

// On false, y may be unset, so callers must check the result before using it. A reference can also
// fail for a particular t, while an exact solution answers for each t.
bool truth_at(const Truth& truth, const DoubleDouble& t, DoubleDouble (&y)[N]) {
  switch (truth.kind) {
    case TruthKind::exact:
      truth.exact(truth.start, t, y);
      return true;
    case TruthKind::reference:
      return reference_at(*truth.reference, t, y);
    case TruthKind::computed:
      return computed_reference_at(*truth.computed, t, y);
    case TruthKind::none:
      break;
  }
  return false;
}

// Subtracting before rounding to double keeps errors smaller than the spacing of doubles near y,
// which a truth rounded first would lose. Differences of 3e-9 and 4e-9 give 5e-9.
double error_norm(const State& y, const DoubleDouble (&truth)[N]) {
  const double d0 = difference(y[0], truth[0]);
  const double d1 = difference(y[1], truth[1]);
  return std::sqrt(d0 * d0 + d1 * d1);
}
