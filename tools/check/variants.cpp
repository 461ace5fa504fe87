/*
 * Builds the list of runs to try against a table, each differing from the candidate's exact run in
 * one named way. `variant_trials` copies the candidate's plan, changes its step, stepper or
 * right-hand side, or else changes the layout or the kind of walk, and stores the result as a
 * `Trial` with a walk to be called later. Nothing is walked here. Forms that do not exist for the
 * method or model come back as null and are skipped, and so are many changes of the step that
 * leave h as it was.
 */
#include "variants.hpp"

#include <cstdlib>
#include <cstring>

#include "column_format.hpp"
#include "decimal_rounding.hpp"
#include "fused_forms.hpp"
#include "harness/decimal17.hpp"
#include "harness/place_rounding.hpp"
#include "regrouped_forms.hpp"
#include "single_precision_forms.hpp"
#include "textbook_forms.hpp"

const char* const variant_ids[] = {"time-n-h",
                                   "rounded-pi",
                                   "rounded-step",
                                   "float-step",
                                   "rounded-states",
                                   "float",
                                   "fma",
                                   "rk-sum-grouped",
                                   "rk-textbook-sum",
                                   "corrector-reordered",
                                   "explicit-midpoint",
                                   "semi-implicit-euler",
                                   "times-hundred",
                                   "float-coefficients",
                                   "console-row-early"};
const int variant_count = sizeof variant_ids / sizeof variant_ids[0];

namespace {

// pi as learners write it: rounded or cut to 2 ... 15 decimals, and 22/7.
std::vector<std::string> pi_texts() {
  // Held as text with 18 decimals, more than the 15 asked for at most, so rounding and cutting
  // work on decimal digits and not on a double.
  const char* const digits = "3.141592653589793238";
  std::vector<std::string> texts;
  for (int decimals = 2; decimals <= 15; ++decimals) {
    char rounded[max_rounded_text], cut[max_rounded_text];
    round_at(digits, decimals, rounded);
    round_at(digits, decimals, cut, Rounding::toward_zero);
    texts.emplace_back(rounded);
    // Cutting is listed only where it gives something new: 2 decimals give 3.14 either way, 3
    // decimals give 3.142 and 3.141.
    if (std::strcmp(rounded, cut) != 0) texts.emplace_back(cut);
  }
  return texts;
}

// The step from a rounded pi, as the rotation's own rule computes it.
double rotation_step_from(double pi, long steps) { return (2 * pi) / static_cast<double>(steps); }

// h rounded (half away from zero, the tables' rule) or cut to `digits`
// significant digits.
DecimalValue shortened_step(double h, int digits, bool cut) {
  if (!cut) return round_to_significant(h, digits);
  const PlacedDigits kept = round_to_significant(to_decimal17(h), digits, Rounding::toward_zero);
  return normalised(kept.digits, kept.place, false);
}

std::string decimal_text(const DecimalValue& value) {
  char text[max_decimal_text];
  return std::string(text, format_decimal(value, text));
}

void add_plan_trial(std::vector<Trial>& trials, const char* id, std::string detail, const RunPlan& plan,
                    const Layout& layout) {
  // The time column is judged by plan.h as a running sum, so a changed step must be in the plan
  // before this call. Plan and layout are captured by value, because the trial outlives the
  // caller's local copies.
  trials.push_back({id, std::move(detail), {TimeColumn::Rule::running_sum, plan.h}, layout,
                    [plan, layout](RowSink& sink) { walk_plan(plan, layout, sink); }});
}

}  // namespace

std::vector<Trial> variant_trials(const Candidate& run, const Table& table) {
  std::vector<Trial> trials;
  const RunPlan& plan = run.experiment.plan;
  const Layout layout = run.layout;
  const char* const method = run.experiment.method->id;
  const char* const model = run.experiment.model->id;
  const long steps = run.experiment.steps;

  // This trial keeps the exact h but not the running sum, so it needs the product rule for its
  // times and a walk of its own.
  trials.push_back({"time-n-h", "t after n steps taken as n*h, not as the running sum h + h + ... + h",
                    {TimeColumn::Rule::product, plan.h}, layout, [plan, layout](RowSink& sink) { walk_time_as_product(plan, layout, sink); }});

  if (std::strcmp(model, "rotation") == 0) {
    for (const std::string& pi_text : pi_texts()) {
      RunPlan changed = plan;
      changed.h = rotation_step_from(std::strtod(pi_text.c_str(), nullptr), steps);
      // A pi with enough decimals can lead to the very same h; that run would be the exact one
      // again.
      if (changed.h == plan.h) continue;
      add_plan_trial(trials, "rounded-pi",
                     "h = (2*" + pi_text + ")/" + std::to_string(steps) + ", from pi = " + pi_text, changed, layout);
    }
    RunPlan changed = plan;
    // 22/7 is about 0.0013 above pi, far beyond any rounding of h, so no comparison with plan.h is
    // made.
    changed.h = rotation_step_from(22.0 / 7.0, steps);
    add_plan_trial(trials, "rounded-pi", "h = (2*(22/7))/" + std::to_string(steps) + ", from pi = 22/7", changed,
                   layout);
  }

  // Starts with the exact h, so that a shortening which changes nothing gives no trial. For h =
  // 0.125, one digit gives 0.1 both ways and is tried once, two digits give 0.13 rounded and 0.12
  // cut, and three digits give h back, which is skipped.
  std::vector<double> steps_tried = {plan.h};
  for (int digits = 1; digits <= 16; ++digits) {
    for (const bool cut : {false, true}) {
      const DecimalValue shortened = shortened_step(plan.h, digits, cut);
      RunPlan changed = plan;
      changed.h = nearest_double(shortened);
      // Written as a negation so that a NaN is ruled out together with zero and negative steps.
      bool seen = !(changed.h > 0);
      for (double h : steps_tried) seen = seen || h == changed.h;
      if (seen) continue;
      steps_tried.push_back(changed.h);
      add_plan_trial(trials, "rounded-step",
                     "h = " + decimal_text(shortened) + " (h " + (cut ? "cut" : "rounded") + " to " +
                         std::to_string(digits) + " significant digit" + (digits == 1 ? "" : "s") + ")",
                     changed, layout);
    }
  }

  // h, or pi in the rotation's rule, in single precision; the state in double.
  if (std::strcmp(model, "rotation") == 0) {
    RunPlan changed = plan;
    // Only pi passes through float; it is widened again before the product and the division, which
    // stay in double.
    changed.h = rotation_step_from(static_cast<double>(static_cast<float>(3.141592653589793)), steps);
    if (changed.h != plan.h) {
      add_plan_trial(trials, "float-step",
                     "h = (2*pi)/" + std::to_string(steps) + " with pi a float (3.14159274), the state in double",
                     changed, layout);
    }
  }
  {
    RunPlan changed = plan;
    changed.h = static_cast<double>(static_cast<float>(plan.h));
    // A step that a float holds exactly, such as 0.125, would repeat the exact run.
    if (changed.h != plan.h) {
      char text[max_decimal_text];
      add_plan_trial(trials, "float-step",
                     "h a float (" + std::string(text, format_decimal17(changed.h, text)) + "), the state in double",
                     changed, layout);
    }
  }

  const ColumnFormat y0 = table.format[1], y1 = table.format[2];
  // One state column in another format is enough for this trial; it is left out only when both are
  // hexadecimal.
  if (y0.kind != ColumnFormat::Kind::hexadecimal || y1.kind != ColumnFormat::Kind::hexadecimal) {
    const std::string as = describe(y0) == describe(y1) ? describe(y0) : describe(y0) + " and " + describe(y1);
    trials.push_back({"rounded-states", "each state rounded to " + as + " before the next step",
                      {TimeColumn::Rule::running_sum, plan.h}, layout, [plan, y0, y1, layout](RowSink& sink) { walk_rounded_states(plan, y0, y1, layout, sink); }});
  }

  const StepperOf<float> float_stepper = single_precision_stepper(method);
  const RhsOf<float> float_rhs = single_precision_rhs(model);
  const SinglePrecisionStepRule float_step = single_precision_step_rule(model);
  // All three parts must exist in float, since a double anywhere in the run would make it a
  // different variant.
  if (float_stepper && float_rhs && float_step) {
    // h comes from the model's own float rule applied to `steps`, not from narrowing plan.h, which
    // could round differently. The starting state is narrowed.
    const SinglePrecisionRun single{float_stepper, float_rhs, float_step(steps),
                                    {static_cast<float>(plan.y_init[0]), static_cast<float>(plan.y_init[1])}};
    // The float h is widened for the time column, and `TimeColumnCheck::matches` narrows it back
    // without loss.
    trials.push_back({"float", "every number in single precision (float): t, h, the state and each operation",
                      {TimeColumn::Rule::single_running_sum, static_cast<double>(single.h)}, layout, [single, layout](RowSink& sink) { walk_single_precision(single, layout, sink); }});
  }

  if (fused_forms_known(method, model)) {
    const Stepper fused = fused_stepper(method);
    RunPlan changed = plan;
    // Both fused trials share this plan, so a fused stepper set here also serves the second one. A
    // method without one keeps its exact stepper.
    if (fused) changed.stepper = fused;
    const RightHandSide across = fused_rhs(model, Contraction::across_statements);
    const RightHandSide within = fused_rhs(model, Contraction::within_expressions);
    // Either a fused stepper or a fused model makes a trial; with neither, the plan would still be
    // the exact run.
    if (fused || across) {
      if (across) changed.rhs = across;
      add_plan_trial(trials, "fma",
                     "each multiply-add fused into one rounding, as GCC contracts them (-ffp-contract=fast)",
                     changed, layout);
    }
    // If both contractions lead to the same function, the second trial would repeat the first.
    // Otherwise only the right-hand side is replaced, and this also happens when `across` is null.
    if (within && within != across) {
      changed.rhs = within;
      add_plan_trial(trials, "fma",
                     "each multiply-add within one expression fused, as Clang contracts them (-ffp-contract=on)",
                     changed, layout);
    }
  }

  if (const Stepper grouped = grouped_sum_stepper(method)) {
    RunPlan changed = plan;
    changed.stepper = grouped;
    add_plan_trial(trials, "rk-sum-grouped", "y = y_start + ((k1 + 2*k2 + 2*k3 + k4)*h)/6, the slopes kept",
                   changed, layout);
  }

  // Every form is tried under the same id, and the detail text tells them apart.
  for (int form = 0; form < textbook_sum_forms; ++form) {
    const FormulaForm sum = textbook_sum(method, form);
    if (!sum.step) continue;
    RunPlan changed = plan;
    changed.stepper = sum.step;
    add_plan_trial(trials, "rk-textbook-sum", sum.formula, changed, layout);
  }

  for (int form = 0; form < corrector_forms; ++form) {
    const CorrectorForm corrector = reordered_corrector(method, form);
    if (!corrector.step) continue;
    RunPlan changed = plan;
    changed.stepper = corrector.step;
    add_plan_trial(trials, "corrector-reordered", std::string("the corrector as ") + corrector.formula, changed,
                   layout);
  }

  if (const FormulaForm midpoint = explicit_midpoint(method); midpoint.step) {
    RunPlan changed = plan;
    changed.stepper = midpoint.step;
    add_plan_trial(trials, "explicit-midpoint", midpoint.formula, changed, layout);
  }

  for (int form = 0; form < semi_implicit_forms; ++form) {
    const FormulaForm semi_implicit = semi_implicit_euler(method, form);
    if (!semi_implicit.step) continue;
    RunPlan changed = plan;
    changed.stepper = semi_implicit.step;
    add_plan_trial(trials, "semi-implicit-euler", semi_implicit.formula, changed, layout);
  }

  // Pairs each id with its right-hand side for this model. Only the model changes in these trials,
  // while stepper and step stay exact.
  const struct {
    const char* id;
    ModelForm form;
  } model_slips[] = {{"times-hundred", times_hundred(model)}, {"float-coefficients", float_coefficients(model)}};
  for (const auto& slip : model_slips) {
    if (!slip.form.rhs) continue;
    RunPlan changed = plan;
    changed.rhs = slip.form.rhs;
    add_plan_trial(trials, slip.id, slip.form.formula, changed, layout);
  }

  // Here the layout changes and the plan does not: the same states are computed but land in other
  // rows. The layout is also what makes the time check expect early rows.
  Layout early = layout;
  early.rows_early = true;
  add_plan_trial(trials, "console-row-early", "each row taken before its block of steps instead of after it", plan,
                 early);
  return trials;
}
