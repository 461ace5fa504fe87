// The table checker (tools/check/) on the largest run the lab offers and
// on a class's worth of files: the text already in memory, so that what
// is timed is the reading, the runs, the search over every variant and
// the verdict.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tools/check/table_check.hpp"
#include "tools/check/table_forms.hpp"
#include "tools/check/variants.hpp"
#include "tools/program_list.hpp"

namespace {

Candidate run_of(const char* method, const char* model, long steps) {
  Candidate run;
  make_experiment(method, model, steps, run.experiment);
  run.layout = {steps, 1, false};
  return run;
}

// The run's "1.txt" as the exact run or the variant `id` (its first trial)
// makes it.
std::string file_of(const Candidate& run, const char* id) {
  if (id == nullptr) {
    return table_text(TableForm::file, [&](RowSink& sink) { walk_plan(run.experiment.plan, run.layout, sink); });
  }
  Table file_formats;
  for (ColumnFormat& format : file_formats.format) format = {ColumnFormat::Kind::fixed, 6};
  for (const Trial& trial : variant_trials(run, file_formats))
    if (std::string(trial.id) == id) return table_text(TableForm::file, trial.walk);
  return "";
}

void check(benchmark::State& state, const std::vector<std::string>& texts) {
  for (auto _ : state) {
    for (const std::string& text : texts) {
      const Verdict verdict = check_table(text.data(), text.size(), CheckOptions());
      benchmark::DoNotOptimize(verdict.outcome);
    }
  }
}

// 10^6 steps of the first program's method on its model, every state a
// row: as the exact run prints it, as a learner's rounded states make it
// (found by the search over the variants), and with its last row changed
// (which no variant explains, so every one is tried).
void BM_check_million_rows(benchmark::State& state) {
  const Program& first = **program_list.begin();
  const Candidate run = run_of(first.method->id, first.model->id, 1000000);
  std::string text = file_of(run, state.range(0) == 1 ? "rounded-states" : nullptr);
  if (state.range(0) == 2) text[text.size() - 2] = text[text.size() - 2] == '1' ? '2' : '1';
  state.SetLabel(state.range(0) == 0 ? "identical" : state.range(0) == 1 ? "rounded states" : "last digit changed");
  check(state, {text});
}
BENCHMARK(BM_check_million_rows)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100 files of 601 rows, as a class hands them in: each program of the
// list with 601 rows, exact and as each variant makes it, in turn.
void BM_check_class(benchmark::State& state) {
  std::vector<std::string> kinds;
  for (const Program* program : program_list) {
    const Candidate run = run_of(program->method->id, program->model->id, 600);
    kinds.push_back(file_of(run, nullptr));
    for (const char* id : {"rounded-pi", "rounded-step", "rounded-states", "float", "console-row-early"}) {
      const std::string text = file_of(run, id);
      if (!text.empty()) kinds.push_back(text);
    }
  }
  std::vector<std::string> texts;
  for (std::size_t i = 0; texts.size() < 100; ++i) texts.push_back(kinds[i % kinds.size()]);
  check(state, texts);
}
BENCHMARK(BM_check_class)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
