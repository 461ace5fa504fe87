// The list the tools read: each program's entry is its plan's method and
// model, and the runs named by method, model and step count are the
// programs' own at their counts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "harness/fixed_step_walk.hpp"
#include "tools/experiment.hpp"
#include "tools/program_list.hpp"

namespace {

// Every state of a run, (t, y0, y1), in order.
std::vector<std::array<double, 3>> states_of(const RunPlan& plan) {
  std::vector<std::array<double, 3>> states;
  walk_fixed_steps(plan, [&states](long, double t, const State& y) { states.push_back({t, y[0], y[1]}); });
  return states;
}

// A plan's stepper may be its method's step bound to its model (a direct
// call the compiler sees through); it must take the method's steps, bit
// for bit.
TEST(ProgramList, EachEntryIsItsPlansMethodAndModel) {
  ASSERT_GT(program_list.size(), 0u);
  std::set<std::string> names;
  for (const Program* program : program_list) {
    const RunPlan plan = program->plan();
    RunPlan by_entry = plan;
    by_entry.stepper = program->method->step;
    by_entry.rhs = program->model->rhs;
    EXPECT_EQ(plan.rhs, program->model->rhs) << program->name;
    EXPECT_EQ(states_of(plan), states_of(by_entry)) << program->name;
    EXPECT_TRUE(names.insert(program->name).second) << program->name << " twice";
    EXPECT_EQ(program_list.find(program->name), program);
  }
  EXPECT_EQ(program_list.find("noslope"), nullptr);
}

// A plan's stepper is bound to its model for speed, but a tool may pair it
// with another: then it must run that model by its method, not its own
// model in silence.
void decaying_rhs(double, const State& y, State& dydt) {
  dydt[0] = -y[0] / 2;
  dydt[1] = -y[1] / 4;
}

TEST(ProgramList, APlansStepperRunsTheModelItIsGiven) {
  for (const Program* program : program_list) {
    RunPlan plan = program->plan();
    plan.rhs = decaying_rhs;
    RunPlan by_method = plan;
    by_method.stepper = program->method->step;
    EXPECT_EQ(states_of(plan), states_of(by_method)) << program->name;
  }
}

// Two methods (models) under one id would make a link or a command mean
// whichever comes first.
TEST(ProgramList, OneIdAMethodAndAModel) {
  for (const Program* a : program_list) {
    for (const Program* b : program_list) {
      EXPECT_EQ(std::strcmp(a->method->id, b->method->id) == 0, a->method == b->method);
      EXPECT_EQ(std::strcmp(a->model->id, b->model->id) == 0, a->model == b->model);
    }
  }
}

// The model's step rule gives the program's own step at its own count, and
// its step divided by 2^k exactly at its count times 2^k.
TEST(Experiment, AtTheProgramsCountsIsTheProgramsRun) {
  for (const Program* program : program_list) {
    const RunPlan plan = program->plan();
    const long own = static_cast<long>(plan.steps_per_block) * plan.block_count;
    for (int k = -3; k <= 7; ++k) {
      const long steps = k < 0 ? own >> -k : own << k;
      if ((k < 0 && steps << -k != own) || steps > max_experiment_steps) continue;
      Experiment run;
      ASSERT_EQ(make_experiment(program->method->id, program->model->id, steps, run), nullptr);
      EXPECT_EQ(run.plan.h, std::ldexp(plan.h, -k)) << program->name << " k = " << k;
      EXPECT_EQ(run.plan.y_init, plan.y_init);
      EXPECT_EQ(run.plan.rhs, plan.rhs);
      EXPECT_EQ(static_cast<long>(run.plan.steps_per_block) * run.plan.block_count, steps);
      if (k == 0) {
        RunPlan own = plan;
        own.steps_per_block = run.plan.steps_per_block;
        own.block_count = run.plan.block_count;
        EXPECT_EQ(states_of(run.plan), states_of(own)) << program->name;
      }
    }
  }
}

// Every model once, the programs' first in the order of their first
// program, each with that program's plan; then the models no program runs,
// with a plan of their own: the stiff decay, from (1, 1), 30 steps of the
// interval 1, every method on it by the model's own step rule.
TEST(ProgramList, EveryModelOnceAndTheToolsOwnAfterThePrograms) {
  std::vector<const Model*> of_programs;
  for (const Program* program : program_list)
    if (program_list.introduces_model(*program)) of_programs.push_back(program->model);
  ASSERT_EQ(program_list.model_count(), of_programs.size() + 1);
  std::set<std::string> ids;
  for (std::size_t i = 0; i < program_list.model_count(); ++i) {
    const ModelEntry entry = program_list.model_at(i);
    EXPECT_TRUE(ids.insert(entry.model->id).second) << entry.model->id << " twice";
    ModelEntry found{};
    ASSERT_TRUE(program_list.find_model(entry.model->id, found));
    EXPECT_EQ(found.model, entry.model);
    if (i < of_programs.size()) {
      EXPECT_EQ(entry.model, of_programs[i]);
      ASSERT_NE(entry.program, nullptr);
      EXPECT_EQ(entry.program, program_list.first_with_model(entry.model->id));
      EXPECT_EQ(entry.plan, entry.program->plan);
    } else {
      EXPECT_STREQ(entry.model->id, "stiff-decay");
      EXPECT_EQ(entry.program, nullptr);
      EXPECT_EQ(program_list.first_with_model(entry.model->id), nullptr);
    }
  }
  ModelEntry none{};
  EXPECT_FALSE(program_list.find_model("pendulum", none));

  const RunPlan own = program_list.model_at(program_list.model_count() - 1).plan();
  EXPECT_EQ(own.y_init, (State{1, 1}));
  EXPECT_EQ(static_cast<long>(own.steps_per_block) * own.block_count, 30);
  EXPECT_EQ(own.h, 1.0 / 30);
  for (const Program* program : program_list) {
    if (!program_list.introduces_method(*program)) continue;
    for (const long steps : {15L, 30L, 100L}) {
      Experiment run;
      ASSERT_EQ(make_experiment(program->method->id, "stiff-decay", steps, run), nullptr);
      EXPECT_EQ(run.plan.h, 1.0 / static_cast<double>(steps));
      EXPECT_EQ(run.plan.y_init, own.y_init);
      EXPECT_EQ(run.plan.stepper, program->method->step);
      EXPECT_EQ(run.plan.rhs, own.rhs);
    }
  }
}

TEST(Experiment, RefusesWhatNoProgramHas) {
  const Program& first = **program_list.begin();
  Experiment run;
  EXPECT_STREQ(make_experiment("leapfrog", first.model->id, 10, run), "unknown method");
  EXPECT_STREQ(make_experiment(first.method->id, "pendulum", 10, run), "unknown model");
  for (long steps : {0L, -1L, max_experiment_steps + 1}) {
    EXPECT_NE(make_experiment(first.method->id, first.model->id, steps, run), nullptr) << steps;
  }
  EXPECT_EQ(make_experiment(first.method->id, first.model->id, max_experiment_steps, run), nullptr);
}

}  // namespace
