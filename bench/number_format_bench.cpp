// The two number formats, one field each, beside the same formats before
// their fast paths, snprintf, std::to_chars, {fmt} and double-conversion
// (the last two where they were found at build time). The libraries' texts
// differ from the project's in their rounding and exponents; they are here
// for their cost.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "harness/fixed_step_walk.hpp"
#include "harness/number_format.hpp"
#include "tools/program_list.hpp"
#include "tests/reference_number_format.hpp"

#if defined(HAVE_FMT)
#include <fmt/format.h>
#endif
#if defined(HAVE_DOUBLE_CONVERSION)
#include <double-conversion/double-conversion.h>
#endif

namespace {

// Every value the programs print: t, y0 and y1 of each state of their runs.
std::vector<double> printed_values() {
  std::vector<double> values;
  for (const Program* program : program_list) {
    // The walk runs on the calling thread and hands each state to the lambda, which may therefore
    // hold values by reference; the step number is not needed.
    walk_fixed_steps(program->plan(), [&values](long, double t, const State& y) {
      // Kept in the order of a row, so that a benchmark cycling through the set meets the same mix
      // of times and components as a run does.
      values.insert(values.end(), {t, y[0], y[1]});
    });
  }
  return values;
}

// Finite doubles drawn uniformly over the bit patterns: every exponent alike.
std::vector<double> random_doubles() {
  // The fixed seed gives every benchmark and every run the same doubles, so that their times can
  // be compared.
  std::mt19937_64 random(42);
  std::vector<double> values;
  while (values.size() < 4096) {
    const std::uint64_t bits = random();
    double value;
    // Copying the bytes reads the bit pattern as a double without breaking the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    // An exponent field of all ones means infinity or NaN, about one draw in 2048; such a draw is
    // dropped and the loop goes on until 4096 are kept.
    if (std::isfinite(value)) values.push_back(value);
  }
  return values;
}

// Both sets are built on the first call, whichever is asked for, and then shared. run_format calls
// this before its timed loop, so the building is not measured.
const std::vector<double>& values_for(int set) {
  static const std::vector<double> printed = printed_values();
  static const std::vector<double> random = random_doubles();
  return set == 0 ? printed : random;
}

// Times one format, a field per iteration. The formats return a length or an end pointer, and a
// template accepts either, since the result only goes to DoNotOptimize.
template <typename Format>
void run_format(benchmark::State& state, Format format) {
  const std::vector<double>& values = values_for(static_cast<int>(state.range(0)));
  state.SetLabel(state.range(0) == 0 ? "printed values" : "random doubles");
  char text[max_number_text];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format(values[i], text));
    // Makes the buffer itself count as read; with the returned length alone the compiler could
    // drop the writing of the digits.
    benchmark::DoNotOptimize(text);
    // The index wraps by a comparison, because a remainder would add a division to every timed
    // field.
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// The text is written to end at out + max_file_text, and the returned pointer is its start, so the
// length is the distance between them: "0.010472" starts 8 bytes before the end and gives 8. The
// buffer needs at least max_file_text bytes.
std::size_t file_text(double value, char* out) {
  return static_cast<std::size_t>(out + max_file_text - format_fixed_ending_at(value, out + max_file_text));
}

void BM_format_general(benchmark::State& state) { run_format(state, format_general); }
void BM_reference_general(benchmark::State& state) { run_format(state, reference::format_general); }
void BM_snprintf_general(benchmark::State& state) {
  run_format(state, [](double v, char* out) {
    return std::snprintf(out, max_number_text, "%.*g", console_precision, v);
  });
}
void BM_to_chars_general(benchmark::State& state) {
  run_format(state, [](double v, char* out) {
    return std::to_chars(out, out + max_number_text, v, std::chars_format::general, console_precision).ptr;
  });
}
void BM_format_fixed(benchmark::State& state) { run_format(state, file_text); }
void BM_reference_fixed(benchmark::State& state) { run_format(state, reference::format_fixed); }
void BM_snprintf_fixed(benchmark::State& state) {
  run_format(state, [](double v, char* out) {
    return std::snprintf(out, max_number_text, "%.*f", file_decimals, v);
  });
}
void BM_to_chars_fixed(benchmark::State& state) {
  run_format(state, [](double v, char* out) {
    return std::to_chars(out, out + max_number_text, v, std::chars_format::fixed, file_decimals).ptr;
  });
}

// Here and below, argument 0 selects the printed values and 1 the random doubles.
BENCHMARK(BM_format_general)->Arg(0)->Arg(1);
BENCHMARK(BM_reference_general)->Arg(0)->Arg(1);
BENCHMARK(BM_snprintf_general)->Arg(0)->Arg(1);
BENCHMARK(BM_to_chars_general)->Arg(0)->Arg(1);
BENCHMARK(BM_format_fixed)->Arg(0)->Arg(1);
BENCHMARK(BM_reference_fixed)->Arg(0)->Arg(1);
BENCHMARK(BM_snprintf_fixed)->Arg(0)->Arg(1);
BENCHMARK(BM_to_chars_fixed)->Arg(0)->Arg(1);

#if defined(HAVE_FMT)
void BM_fmt_general(benchmark::State& state) {
  run_format(state, [](double v, char* out) { return fmt::format_to(out, "{:.{}g}", v, console_precision); });
}
void BM_fmt_fixed(benchmark::State& state) {
  run_format(state, [](double v, char* out) { return fmt::format_to(out, "{:.{}f}", v, file_decimals); });
}
BENCHMARK(BM_fmt_general)->Arg(0)->Arg(1);
BENCHMARK(BM_fmt_fixed)->Arg(0)->Arg(1);
#endif

#if defined(HAVE_DOUBLE_CONVERSION)
// The bounds -5 and 9 matter only to ToShortest, which is not called here. The two zeros allow
// ToPrecision no padding zeros, so that 0.5 already comes out with an exponent.
const double_conversion::DoubleToStringConverter converter(
    double_conversion::DoubleToStringConverter::NO_FLAGS, "inf", "nan", 'e', -5, 9, 0, 0);
void BM_double_conversion_general(benchmark::State& state) {
  run_format(state, [](double v, char* out) {
    double_conversion::StringBuilder builder(out, static_cast<int>(max_number_text));
    converter.ToPrecision(v, console_precision, &builder);
    // The length is taken before the builder's destructor ends the text with a null.
    return builder.position();
  });
}
void BM_double_conversion_fixed(benchmark::State& state) {
  run_format(state, [](double v, char* out) {
    double_conversion::StringBuilder builder(out, static_cast<int>(max_number_text));
    converter.ToFixed(v, file_decimals, &builder);
    return builder.position();
  });
}
BENCHMARK(BM_double_conversion_general)->Arg(0)->Arg(1);
BENCHMARK(BM_double_conversion_fixed)->Arg(0)->Arg(1);
#endif

}  // namespace

BENCHMARK_MAIN();
