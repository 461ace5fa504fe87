// How a run's cost grows with its length: run_simulation over 10^3 to 10^6
// steps of the programs' own models and methods, with the span kept (the
// step shrinks), so the values printed stay those of the real runs. Reported
// as time per row of "1.txt", beside the write of a row alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "harness/simulation.hpp"
#include "tools/program_list.hpp"

namespace {

// A failed set-up would measure something else: say so and stop.
int checked(int result, const char* what) {
  if (result < 0) {
    std::fprintf(stderr, "driver_bench: cannot %s: %s\n", what, std::strerror(errno));
    std::exit(1);
  }
  return result;
}

// The runs write "1.txt" into a directory of their own in the build tree,
// removed with its files (two of 61 MB at 10^6 steps) at exit; their console
// text goes to /dev/null, while Google Benchmark's report keeps the real
// output.
class QuietDirectory {
 public:
  QuietDirectory() {
    std::snprintf(path_, sizeof path_, "%s/driver-bench-XXXXXX", BENCH_WORK_DIR);
    if (mkdtemp(path_) == nullptr) checked(-1, "create a directory for the runs");
    checked(chdir(path_), "enter the directory for the runs");
    console_ = checked(dup(STDOUT_FILENO), "duplicate standard output");
    null_ = checked(open("/dev/null", O_WRONLY | O_CLOEXEC), "open /dev/null");
  }
  ~QuietDirectory() {
    unlink("1.txt");
    unlink("rows.txt");
    if (chdir("..") != 0 || rmdir(path_) != 0) {
      std::fprintf(stderr, "driver_bench: cannot remove %s: %s\n", path_, std::strerror(errno));
    }
  }
  QuietDirectory(const QuietDirectory&) = delete;
  QuietDirectory& operator=(const QuietDirectory&) = delete;

  void silence() { checked(dup2(null_, STDOUT_FILENO), "send standard output to /dev/null"); }
  void restore() { checked(dup2(console_, STDOUT_FILENO), "restore standard output"); }

 private:
  char path_[4096];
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

// The plan's own span, in `steps` steps.
void run_plan(benchmark::State& state, RunPlan plan) {
  const double span = plan.h * (plan.steps_per_block * plan.block_count);
  const int steps = static_cast<int>(state.range(0));
  plan.steps_per_block = steps / plan.block_count;
  plan.h = span / steps;
  quiet().silence();
  for (auto _ : state) benchmark::DoNotOptimize(run_simulation(plan));
  quiet().restore();
  set_rows(state, steps + 1.0);
}


// The floor of a row: one write of its 61 bytes to a file.
void BM_write_row(benchmark::State& state) {
  quiet();
  const char row[] = "            0.010472        10000.000000          104.719755\n";
  const auto length = static_cast<ssize_t>(sizeof row - 1);
  const int fd = checked(open("rows.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), "create rows.txt");
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    checked(static_cast<int>(lseek(fd, 0, SEEK_SET)), "rewind rows.txt");
    for (int i = 0; i < rows; ++i) {
      if (write(fd, row, sizeof row - 1) != length) checked(-1, "write rows.txt");
    }
  }
  checked(close(fd), "close rows.txt");
  set_rows(state, rows);
}

BENCHMARK(BM_write_row)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond);

// BM_<method>_<model> for the first program of each model: its own method
// on its own model, as the program runs them.
std::string benchmark_name(const Program& program) {
  std::string name = std::string("BM_") + program.method->id + "_" + program.model->id;
  for (char& c : name) c = c == '-' ? '_' : c;
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Program* program : program_list) {
    if (!program_list.introduces_model(*program)) continue;
    const RunPlan plan = program->plan();
    benchmark::RegisterBenchmark(benchmark_name(*program).c_str(),
                                 [plan](benchmark::State& state) { run_plan(state, plan); })
        ->RangeMultiplier(10)
        ->Range(1000, 1000000)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
