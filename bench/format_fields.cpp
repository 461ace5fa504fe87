// format_fields MODE PASSES [--time]
//
// Formats the doubles read from standard input (hexadecimal floats or any
// text strtod reads, whitespace apart: tests/expected/*/states.txt are the
// programs' own) PASSES times over in one way, MODE:
//   file, console                the project's two formats, the text alone
//   file-row, console-row        whole rows of three through ResultStreams,
//                                the padding and the line's write included
//   reference-file, ...-console  the formats as they were before their fast
//                                paths (tests/reference_number_format.hpp)
//   to_chars-file, ...-console   std::to_chars, fixed and general notation
//   fmt-file, fmt-console        {fmt}: "{:.6f}" and "{:.9g}" (the counts
//                                those of harness/number_format.hpp)
//   double-conversion-file, ...  ToFixed and ToPrecision
//   none                         the loop alone
// (the libraries' texts differ from the project's in their rounding and
// their exponents; they are here for their cost). A mode whose library was
// not built in says so and exits with status 3.
//
// For instructions per field, run it under callgrind with PASSES and with 0:
// the difference, over PASSES times the fields, is the cost of a field and
// of the loop around it (mode none). With --time it makes PASSES passes
// unmeasured first (so that node's compiler has done its work on a
// WebAssembly build), then prints the wall nanoseconds per field of PASSES
// more on standard error, for comparing builds.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "harness/number_format.hpp"
#include "tests/reference_number_format.hpp"

#if defined(FORMAT_FIELDS_ROWS)
#include "harness/result_streams.hpp"
#endif
#if defined(HAVE_FMT)
#include <fmt/format.h>
#endif
#if defined(HAVE_DOUBLE_CONVERSION)
#include <double-conversion/double-conversion.h>
#endif

namespace {

// A field's text lands here. The text is handed to an empty asm statement
// that may read all memory, so that no build drops the writing of a digit
// nobody reads; the checksum of lengths and first bytes is kept likewise.
struct Sink {
  char text[max_number_text + 64];
  std::uint64_t checksum = 0;
  void keep(std::size_t length) { keep(text, length); }
  void keep(const char* start, std::size_t length) {
    checksum += length + static_cast<unsigned char>(*start);
#if defined(__GNUC__)
    asm volatile("" : : "r"(start) : "memory");
#endif
  }
};

void none(double value, Sink& sink) { sink.keep(value < 0); }

void file_text(double value, Sink& sink) {
  char* const end = sink.text + sizeof sink.text;
  const char* start = format_fixed_ending_at(value, end);
  sink.keep(start, static_cast<std::size_t>(end - start));
}
// PASSES passes of one format over the values, the format called directly
// so that the loop around a field costs little in every build.
using Passes = std::uint64_t (*)(const std::vector<double>&, long);

template <void (*format)(double, Sink&)>
std::uint64_t passes_of(const std::vector<double>& values, long passes) {
  Sink sink;
  for (long pass = 0; pass < passes; ++pass) {
    for (double value : values) format(value, sink);
  }
  return sink.checksum;
}

void console_text(double value, Sink& sink) { sink.keep(format_general(value, sink.text)); }

void reference_file(double value, Sink& sink) { sink.keep(reference::format_fixed(value, sink.text)); }
void reference_console(double value, Sink& sink) { sink.keep(reference::format_general(value, sink.text)); }

void to_chars_file(double value, Sink& sink) {
  const auto result =
      std::to_chars(sink.text, sink.text + sizeof sink.text, value, std::chars_format::fixed, file_decimals);
  sink.keep(static_cast<std::size_t>(result.ptr - sink.text));
}
void to_chars_console(double value, Sink& sink) {
  const auto result = std::to_chars(sink.text, sink.text + sizeof sink.text, value,
                                    std::chars_format::general, console_precision);
  sink.keep(static_cast<std::size_t>(result.ptr - sink.text));
}

#if defined(HAVE_FMT)
void fmt_file(double value, Sink& sink) {
  sink.keep(static_cast<std::size_t>(fmt::format_to(sink.text, "{:.{}f}", value, file_decimals) - sink.text));
}
void fmt_console(double value, Sink& sink) {
  sink.keep(
      static_cast<std::size_t>(fmt::format_to(sink.text, "{:.{}g}", value, console_precision) - sink.text));
}
#endif

#if defined(HAVE_DOUBLE_CONVERSION)
const double_conversion::DoubleToStringConverter& converter() {
  static const double_conversion::DoubleToStringConverter instance(
      double_conversion::DoubleToStringConverter::NO_FLAGS, "inf", "nan", 'e', -5, 9, 0, 0);
  return instance;
}
void double_conversion_file(double value, Sink& sink) {
  double_conversion::StringBuilder builder(sink.text, sizeof sink.text);
  converter().ToFixed(value, file_decimals, &builder);
  sink.keep(static_cast<std::size_t>(builder.position()));
}
void double_conversion_console(double value, Sink& sink) {
  double_conversion::StringBuilder builder(sink.text, sizeof sink.text);
  converter().ToPrecision(value, console_precision, &builder);
  sink.keep(static_cast<std::size_t>(builder.position()));
}
#endif

struct Mode {
  const char* name;
  Passes passes;  // null where the library was not built in
};

const Mode modes[] = {
    {"none", passes_of<none>},
    {"file", passes_of<file_text>},
    {"console", passes_of<console_text>},
    {"reference-file", passes_of<reference_file>},
    {"reference-console", passes_of<reference_console>},
    {"to_chars-file", passes_of<to_chars_file>},
    {"to_chars-console", passes_of<to_chars_console>},
#if defined(HAVE_FMT)
    {"fmt-file", passes_of<fmt_file>},
    {"fmt-console", passes_of<fmt_console>},
#else
    {"fmt-file", nullptr},
    {"fmt-console", nullptr},
#endif
#if defined(HAVE_DOUBLE_CONVERSION)
    {"double-conversion-file", passes_of<double_conversion_file>},
    {"double-conversion-console", passes_of<double_conversion_console>},
#else
    {"double-conversion-file", nullptr},
    {"double-conversion-console", nullptr},
#endif
};

std::vector<double> read_values() {
  std::string input;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) input.append(buffer, n);
  std::vector<double> values;
  const char* p = input.c_str();
  for (;;) {
    char* end;
    const double value = std::strtod(p, &end);
    if (end == p) break;
    values.push_back(value);
    p = end;
  }
  while (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r') ++p;
  if (*p != '\0') {
    std::fprintf(stderr, "format_fields: not a number: %.20s\n", p);
    std::exit(2);
  }
  return values;
}

// Where the loop leaves what it kept, so that the work is not dropped.
volatile std::uint64_t kept_checksum;

int usage() {
  std::fputs("usage: format_fields MODE PASSES [--time] <values\nmodes:", stderr);
#if defined(FORMAT_FIELDS_ROWS)
  std::fputs(" file-row console-row", stderr);
#endif
  for (const Mode& mode : modes) std::fprintf(stderr, " %s", mode.name);
  std::fputs("\n", stderr);
  return 2;
}

// PASSES passes of one mode over the values; returns the fields written.
long format_passes(const std::string& mode, long passes, const std::vector<double>& values) {
#if defined(FORMAT_FIELDS_ROWS)
  if (mode == "file-row" || mode == "console-row") {
    // Rows of three as the run driver writes them: "1.txt" in the working
    // directory, the console on standard output.
    ResultStreams streams;
    const bool file = mode == "file-row";
    long fields = 0;
    for (long pass = 0; pass < passes; ++pass) {
      for (std::size_t i = 0; i + 3 <= values.size(); i += 3) {
        const State y{values[i + 1], values[i + 2]};
        if (file) {
          streams.write_file_row(values[i], y);
        } else {
          streams.write_console_row(values[i], y);
        }
        fields += 3;
      }
    }
    if (!streams.close()) std::exit(1);
    return fields;
  }
#endif
  const Mode* chosen = nullptr;
  for (const Mode& candidate : modes) {
    if (mode == candidate.name) chosen = &candidate;
  }
  if (chosen == nullptr) std::exit(usage());
  if (chosen->passes == nullptr) {
    std::fprintf(stderr, "format_fields: %s was not built in (its library was not found)\n", chosen->name);
    std::exit(3);
  }
  kept_checksum = chosen->passes(values, passes);
  return passes * static_cast<long>(values.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--time") != 0)) return usage();
  const std::string mode = argv[1];
  const long passes = std::strtol(argv[2], nullptr, 10);
  const std::vector<double> values = read_values();
  if (argc == 3) {
    format_passes(mode, passes, values);
    return 0;
  }
  format_passes(mode, passes, values);
  const auto start = std::chrono::steady_clock::now();
  const long fields = format_passes(mode, passes, values);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto ns = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
  // On standard error: standard output may carry console rows.
  std::fprintf(stderr, "%.3f ns per field over %ld fields\n", fields > 0 ? ns / fields : 0.0, fields);
  return 0;
}
