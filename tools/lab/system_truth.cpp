/*
 * Turns the computed reference of a typed system into the truth its runs' errors are taken from,
 * with a long and a short sentence on how far that reference can be relied on. The convergence
 * study then walks the system again at the query's step count and its whole halvings, and measures
 * each end against that truth. The truth has to be prepared first, as the study only reads it.
 */
#include "system_truth.hpp"

#include <cstdio>

#include "number_texts.hpp"
#include "tools/system/typed_run.hpp"

namespace {

// Truth.computed points here, so preparing another truth overwrites the reference behind an
// earlier one.
ComputedReference reference;

// Returns the caller's own buffer, so two numbers in one printf call need two buffers.
const char* scientific(double value, char (&out)[max_lab_number_text + 1]) {
  out[format_scientific(value, 2, out)] = '\0';
  return out;
}

}  // namespace

// Starts from a cleared truth of kind none and raises it to computed only once the reference is
// finite and has a level; the two early returns leave the kind at none, with just the sentences
// saying why.
void prepare_system_truth(const SystemQuery& query, const SystemProgram& system, const StatePicks& picks,
                          const State* ends, int end_count, long long budget, Truth& truth) {
  truth = Truth{};
  truth.kind = TruthKind::none;
  truth.start = query.start;
  const long steps = query.runs.steps;
  compute_reference(system, query.start, query.t0, query.h, steps, picks, ends, end_count, budget, reference);
  char a[max_lab_number_text + 1];
  char b[max_lab_number_text + 1];
  char c[max_lab_number_text + 1];
  // Four evaluations a step at twice the run's steps: 1000 steps need 8000, so a budget of 7999
  // allows no level. The long long factor comes first so that the whole product is taken in that
  // type.
  const long long first_level = 4LL * 2 * steps;
  if (!reference.finite) {
    std::snprintf(truth.about, sizeof truth.about,
                  "no errors: the lab's own reference solution of your system, the classical Runge–Kutta method "
                  "in double-double at 2^k times %ld steps, reached a state that is not finite", steps);
    std::snprintf(truth.plain, sizeof truth.plain,
                  "No errors: the lab's own reference solution of your system reached a state that is not finite.");
    return;
  }
  if (reference.level_count == 0) {
    std::snprintf(truth.about, sizeof truth.about,
                  "no errors: the lab's own reference solution of your system, the classical Runge–Kutta method "
                  "in double-double at 2^k times %ld steps, would take %lld right-hand-side evaluations at its "
                  "first level, beyond its budget of %lld",
                  steps, first_level, budget);
    std::snprintf(truth.plain, sizeof truth.plain,
                  "No errors: the lab's own reference solution of %ld steps would pass its budget.", steps);
    return;
  }
  truth.kind = TruthKind::computed;
  truth.computed = &reference;
  // The last level has the most steps. With 1000 steps and a budget of 24000, the levels of 2000
  // and 4000 steps cost 8000 + 16000 evaluations and use it up, so this is 4000.
  const long finest = reference.level_steps[reference.level_count - 1];
  const int written = std::snprintf(
      truth.about, sizeof truth.about,
      "the lab's own reference solution of your system: the classical Runge–Kutta method with every operation "
      "in double-double (about 32 digits, your decimals as typed), at 2^k times these %ld steps, k = 1 to %d, "
      "%lld right-hand-side evaluations of a budget of %lld; ",
      steps, reference.level_count, reference.evaluations, reference.budget);
  // snprintf returns the length the whole text would have had, which can exceed the array, or a
  // negative number on failure. A failure counts as nothing written, and an overlong text puts the
  // rest on the last byte, so that room is at least 1 and the next call stays inside.
  const std::size_t used = written > 0 ? static_cast<std::size_t>(written) : 0;
  char* rest = truth.about + (used < sizeof truth.about ? used : sizeof truth.about - 1);
  const std::size_t room = sizeof truth.about - (rest - truth.about);
  // One level has no other to be compared with, so neither the difference nor the goal is quoted
  // in this case.
  if (reference.level_count == 1) {
    std::snprintf(rest, room,
                  "a second level would pass the budget, so the errors are measured against the finest run, "
                  "%ld steps, whose own accuracy is not known",
                  finest);
    std::snprintf(truth.plain, sizeof truth.plain,
                  "Errors against the lab's finest reference run (%ld steps): its budget left no second run to "
                  "say how accurate it is.",
                  finest);
  } else if (reference.reached) {
    std::snprintf(rest, room,
                  "its two finest runs, %ld and %ld steps, differ by at most %s at the states shown, within its goal "
                  "of %s (a millionth of the smallest error at the end of these runs, or 10^-28 of the state's size)",
                  reference.level_steps[reference.level_count - 2], finest, scientific(reference.difference, a),
                  scientific(reference.goal, b));
    std::snprintf(truth.plain, sizeof truth.plain,
                  "Errors against the lab's own reference solution, its two finest runs within %s of each other.",
                  scientific(reference.difference, c));
  } else {
    std::snprintf(rest, room,
                  "its two finest runs, %ld and %ld steps, differ by up to %s at the states shown, above its goal of "
                  "%s: the budget ran out first, so the errors are measured against the finest run, %ld steps, "
                  "no more accurate than that",
                  reference.level_steps[reference.level_count - 2], finest, scientific(reference.difference, a),
                  scientific(reference.goal, b), finest);
    std::snprintf(truth.plain, sizeof truth.plain,
                  "Errors against the lab's finest reference run (%ld steps): its budget ran out before its goal, "
                  "with its two finest runs %s apart.",
                  finest, scientific(reference.difference, c));
  }
}

// Counts how often steps halves without a remainder, then writes the counts smallest first. For
// 1000, the remainders by 2, 4 and 8 are 0 and by 16 is 8, so three halvings give 125, 250, 500,
// 1000 if max_lab_counts leaves room; an odd count gives itself alone.
int system_counts(long steps, long (&counts)[max_lab_counts]) {
  int halvings = 0;
  while (halvings + 1 < max_lab_counts && steps % (2L << halvings) == 0) ++halvings;
  int count = 0;
  for (int j = halvings; j >= 0; --j) counts[count++] = steps >> j;
  return count;
}

// Every count is a fresh walk from the start with its own h, keeping no states but the end. The
// rows are appended from the coarsest up, so that each order can be taken from a row and the one
// before it.
void system_convergence_series(const Method& method, const SystemQuery& query, const SystemProgram& system,
                               const Truth& truth, ConvergenceSeries& series) {
  series.method = &method;
  series.count = 0;
  long counts[max_lab_counts];
  const int count = system_counts(query.runs.steps, counts);
  for (int i = 0; i < count; ++i) {
    const double h = typed_step_size(query.t0, query.t1, counts[i]);
    const TypedRun run = {&system, typed_stepper(method.id), query.start, query.t0, h, counts[i]};
    const TypedRunEnd end = walk_typed_run(run, [](long, double, const State&) {});
    append_convergence_row(series, convergence_row(method, counts[i], h, end.y, truth));
  }
}
