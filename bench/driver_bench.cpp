// How a run's cost grows with its length: run_simulation over 10^3 to 10^6
// steps of the programs' own models and methods, with the span kept (the
// step shrinks), so the values printed stay those of the real runs. Reported
// as time per row of "1.txt", beside the write of a row alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "fourslope/cubic_oscillator.hpp"
#include "fourslope/runge_kutta_step.hpp"
#include "harness/simulation.hpp"
#include "oneslope/euler_step.hpp"
#include "oneslope/rotation_model.hpp"

namespace {

// The runs write "1.txt" into a directory of their own and their console
// text to /dev/null; Google Benchmark's report keeps the real output.
class QuietDirectory {
 public:
  QuietDirectory() {
    char pattern[] = "/tmp/slopes-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) std::abort();
    console_ = dup(STDOUT_FILENO);
    null_ = open("/dev/null", O_WRONLY);
  }
  void silence() { dup2(null_, STDOUT_FILENO); }
  void restore() { dup2(console_, STDOUT_FILENO); }

 private:
  int console_;
  int null_;
};

QuietDirectory& quiet() {
  static QuietDirectory directory;
  return directory;
}

void set_rows(benchmark::State& state, double rows) {
  state.counters["per_row"] =
      benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void run_plan(benchmark::State& state, RunPlan plan, double span) {
  const int steps = static_cast<int>(state.range(0));
  plan.steps_per_block = steps / plan.block_count;
  plan.h = span / steps;
  quiet().silence();
  for (auto _ : state) benchmark::DoNotOptimize(run_simulation(plan));
  quiet().restore();
  set_rows(state, steps + 1.0);
}

void BM_euler_rotation(benchmark::State& state) {
  run_plan(state, {"Programma C++ PROSTOI METOD EILERA ", rotation_start, 0, 0, 20, rotation_rhs, euler_step},
           2 * 3.141592653589793);
}

void BM_runge_kutta_oscillator(benchmark::State& state) {
  run_plan(state, {"Programma C++ METOD RUNGE-KUTTA ", {10, 0}, 0, 0, 20, cubic_oscillator_rhs, runge_kutta_step},
           0.5);
}

// The floor of a row: one write of its 61 bytes to a file.
void BM_write_row(benchmark::State& state) {
  quiet();
  const char row[] = "            0.010472        10000.000000          104.719755\n";
  const int fd = open("rows.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    lseek(fd, 0, SEEK_SET);
    for (int i = 0; i < rows; ++i) benchmark::DoNotOptimize(write(fd, row, sizeof row - 1));
  }
  close(fd);
  set_rows(state, rows);
}

BENCHMARK(BM_euler_rotation)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_runge_kutta_oscillator)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_write_row)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
