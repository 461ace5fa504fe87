#pragma once

#include "harness/catalog.hpp"
#include "harness/run_plan.hpp"
#include "harness/state.hpp"

// A model of the tools alone, which no program runs: two decaying modes
// fifty times apart in rate, dy0/dt = λ y0, dy1/dt = μ y1 with λ = -50 and
// μ = -1. Its solution is y(t) = (y0(0) e^(λt), y1(0) e^(μt)). It is stiff
// for explicit methods: the fast mode, long gone from the solution, still
// bounds the step. Explicit Euler multiplies it by 1 + hλ a step, so it
// stays bounded only for h <= 2/50 = 0.04, 25 steps or more over the
// model's interval of 1.
constexpr double stiff_fast_rate = -50;  // λ
constexpr double stiff_slow_rate = -1;   // μ

void stiff_decay_rhs(double t, const State& y, State& dydt);

// The interval 1 in `steps` steps: 1 / steps. requires steps >= 1
double stiff_decay_step(long steps);

inline constexpr Model stiff_decay_model = {"stiff-decay", "stiff linear decay", stiff_decay_rhs, stiff_decay_step};

// Its runs for the tools: from (1, 1) at t = 0, 30 steps (h = 1/30, hλ
// about -1.67, just inside explicit Euler's bound -2; halved to 15 steps,
// hλ is about -3.33 and Euler's fast mode grows by 2.33 a step), shown in
// 10 blocks of 3. No program runs it, so the plan has no banner and no
// stepper of its own: the tools set the method's.
constexpr State stiff_decay_start = {1, 1};
constexpr int stiff_decay_steps_per_block = 3;
constexpr int stiff_decay_block_count = 10;
RunPlan stiff_decay_plan();
