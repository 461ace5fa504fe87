// The two number formats, one field each, against snprintf beside them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "fourslope/fourslope_plan.hpp"
#include "harness/fixed_step_walk.hpp"
#include "harness/number_format.hpp"
#include "oneslope/oneslope_plan.hpp"

namespace {

// Every value the Euler and Runge-Kutta programs print: t, y0 and y1 of
// each state of their runs.
std::vector<double> printed_values() {
  std::vector<double> values;
  for (const RunPlan& plan : {oneslope_plan(), fourslope_plan()}) {
    walk_fixed_steps(plan, [&values](long, double t, const State& y) {
      values.insert(values.end(), {t, y[0], y[1]});
    });
  }
  return values;
}

// Finite doubles drawn uniformly over the bit patterns: every exponent alike.
std::vector<double> random_doubles() {
  std::mt19937_64 random(42);
  std::vector<double> values;
  while (values.size() < 4096) {
    const std::uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

const std::vector<double>& values_for(int set) {
  static const std::vector<double> printed = printed_values();
  static const std::vector<double> random = random_doubles();
  return set == 0 ? printed : random;
}

template <typename Format>
void run_format(benchmark::State& state, Format format) {
  const std::vector<double>& values = values_for(static_cast<int>(state.range(0)));
  state.SetLabel(state.range(0) == 0 ? "printed values" : "random doubles");
  char text[max_number_text + 16];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format(values[i], text));
    benchmark::DoNotOptimize(text);
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_format_general(benchmark::State& state) { run_format(state, format_general); }
void BM_snprintf_g9(benchmark::State& state) {
  run_format(state, [](double v, char* out) { return std::snprintf(out, max_number_text, "%.9g", v); });
}
void BM_format_fixed(benchmark::State& state) {
  run_format(state, [](double v, char* out) { return format_fixed_ending_at(v, out + max_file_text) - out; });
}
void BM_snprintf_f6(benchmark::State& state) {
  run_format(state, [](double v, char* out) { return std::snprintf(out, max_number_text + 16, "%.6f", v); });
}

BENCHMARK(BM_format_general)->Arg(0)->Arg(1);
BENCHMARK(BM_snprintf_g9)->Arg(0)->Arg(1);
BENCHMARK(BM_format_fixed)->Arg(0)->Arg(1);
BENCHMARK(BM_snprintf_f6)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
