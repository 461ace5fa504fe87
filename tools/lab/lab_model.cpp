/*
 * Derives the lab's settings for a model from its plan, with the step counts it may be run at, and
 * finds a count's power again.
 */
#include "lab_model.hpp"

#include "tools/experiment.hpp"
#include "tools/program_list.hpp"

LabModel lab_model(const Model& model) {
  LabModel lab{};
  lab.model = &model;
  ModelEntry entry{};
  program_list.find_model(model.id, entry);
  lab.program = entry.program;
  lab.owner = entry.program != nullptr ? entry.program->name : "the model";
  lab.plan = entry.plan();
  lab.own_steps = static_cast<long>(lab.plan.steps_per_block) * lab.plan.block_count;
  lab.interval = static_cast<double>(lab.own_steps) * lab.plan.h;
  for (int k = lowest_count_power; k <= highest_count_power; ++k) {
    const long divisor = k < 0 ? 1L << -k : 1;
    // 600 own steps give 75 at k = -3; 100 skip k = -3, since 8 does not divide them, and start
    // with 25 at k = -2.
    if (lab.own_steps % divisor != 0) continue;
    const long long steps = k < 0 ? lab.own_steps / divisor : static_cast<long long>(lab.own_steps) << k;
    if (steps > max_experiment_steps) continue;
    lab.counts[lab.count_count] = static_cast<long>(steps);
    lab.powers[lab.count_count] = k;
    ++lab.count_count;
  }
  return lab;
}

// Leaves power as it was when it returns false.
bool count_power(const LabModel& lab, long steps, int& power) {
  for (int i = 0; i < lab.count_count; ++i) {
    if (lab.counts[i] == steps) {
      power = lab.powers[i];
      return true;
    }
  }
  return false;
}
