// slopes-check: tables of states held against the exact runs they are
// taken to be (table_check.hpp), one verdict a file.
//
//   slopes-check [--method METHOD] [--model MODEL] [--steps STEPS]
//                [--csv] [--no-reference] [--plot FILE] FILE...
//   slopes-check (--model-text TEXT | --model-file FILE) --method METHOD
//                --steps STEPS [--until T1] [--csv] [--no-reference]
//                [--plot FILE] FILE...
//
// FILE "-" is standard input. With one FILE the verdict's line is followed
// by its details; with several, one line a file and a summary. --csv gives
// a CSV line a file instead; --no-reference shows none of the exact run's
// digits (for a teacher grading). --plot writes the difference against t of the
// one FILE to its own file. Exit status: 0 when every table is identical to
// its exact run, 1 when one differs, 2 when one cannot be checked (or the
// command is wrong, or standard output cannot be written).
//
// With --model-text (the system as tools/system/system_text.hpp reads
// it: "y0' = y1; y1' = -sin(y0)") or --model-file, each table is held
// against METHOD's run of that system (tools/system/typed_table_check.hpp)
// from the table's row 0 to T1 (or its last row's t) in STEPS steps.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "table.hpp"
#include "tools/system/decimal_literal.hpp"
#include "tools/system/system_text.hpp"
#include "tools/system/typed_table_check.hpp"
#include "verdict_text.hpp"

namespace {

// The largest file checked: a bigger one is refused unread. The lab's
// largest download, a "1.txt" of 10^6 steps, has 61000061 bytes.
constexpr std::size_t max_table_bytes = 64000000;

const char* const usage_text =
    "usage: slopes-check [--method METHOD] [--model MODEL] [--steps STEPS] [--csv] [--no-reference] [--plot FILE]\n"
    "                    FILE...\n"
    "       slopes-check (--model-text TEXT | --model-file FILE) --method METHOD --steps STEPS [--until T1]\n"
    "                    [--csv] [--no-reference] [--plot FILE] FILE...\n"
    "  Holds each FILE (a table of t, y0, y1; - for standard input) against the exact run it is\n"
    "  taken to be, or the run named, and says where it differs and which variant reproduces it.\n"
    "  --no-reference: say the rows, columns and variants, but none of the exact run's digits.\n"
    "  --model-text: a system typed as \"y0' = y1; y1' = -sin(y0)\", run from the table's row 0 to T1\n"
    "  (or its last row's t) in STEPS steps of METHOD.\n";

int usage(const char* why) {
  std::fprintf(stderr, "slopes-check: %s\n%s", why, usage_text);
  return 2;
}

struct Options {
  CheckOptions check;
  bool csv = false;
  const char* plot = nullptr;
  std::vector<const char*> files;
  const char* model_text = nullptr;
  const char* model_file = nullptr;
  const char* until = nullptr;
};

// A count as typed: digits only; a count too large for a long is kept as
// the largest, which the range check refuses.
bool parse_count(const char* text, long& count) {
  if (*text == '\0') return false;
  count = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    count = count > (2147483647L - 9) / 10 ? 2147483647L : count * 10 + (*p - '0');
  }
  return true;
}

// Parses the arguments; 0, or the exit status of a wrong command.
int parse(int argc, char** argv, Options& options, std::string& why) {
  bool only_files = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (only_files || arg[0] != '-' || std::strcmp(arg, "-") == 0) {
      options.files.push_back(arg);
      continue;
    }
    if (std::strcmp(arg, "--") == 0) {
      only_files = true;
      continue;
    }
    if (std::strcmp(arg, "--csv") == 0) {
      options.csv = true;
      continue;
    }
    if (std::strcmp(arg, "--no-reference") == 0) {
      options.check.no_reference = true;
      continue;
    }
    if (std::strcmp(arg, "--help") == 0) {
      std::fputs(usage_text, stdout);
      return -1;
    }
    const char* names[] = {"--method", "--model", "--steps", "--plot", "--model-text", "--model-file", "--until"};
    const char* value = nullptr;
    int which = -1;
    for (int n = 0; n < 7; ++n) {
      const std::size_t length = std::strlen(names[n]);
      if (std::strncmp(arg, names[n], length) != 0) continue;
      if (arg[length] == '=') {
        value = arg + length + 1;
      } else if (arg[length] == '\0' && i + 1 < argc) {
        value = argv[++i];
      } else if (arg[length] == '\0') {
        why = std::string(names[n]) + " needs a value";
        return 2;
      } else {
        continue;
      }
      which = n;
      break;
    }
    if (which < 0) {
      why = std::string("unknown option ") + arg;
      return 2;
    }
    if (which == 0) options.check.request.method = value;
    if (which == 1) options.check.request.model = value;
    if (which == 3) options.plot = value;
    if (which == 4) options.model_text = value;
    if (which == 5) options.model_file = value;
    if (which == 6) options.until = value;
    if (which == 2 && !parse_count(value, options.check.request.steps)) {
      why = std::string("--steps ") + value + ": not a whole number of steps";
      return 2;
    }
    if (which == 2) {
      options.check.request.steps_text = value;
      // Zero is no count: the range check names it.
      if (options.check.request.steps == 0) options.check.request.steps = -1;
    }
  }
  if (options.files.empty()) {
    why = "no file to check";
    return 2;
  }
  if (options.model_text || options.model_file) {
    if (options.model_text && options.model_file) {
      why = "--model-text and --model-file name one system: not both";
      return 2;
    }
    if (options.check.request.model) {
      why = "--model names a program's model, --model-text or --model-file a typed one: not both";
      return 2;
    }
    if (!options.check.request.method || options.check.request.steps == 0) {
      why = "a typed system's run needs --method and --steps";
      return 2;
    }
  } else if (options.until) {
    why = "--until ends a typed system's run: it needs --model-text or --model-file";
    return 2;
  }
  if (options.plot && options.files.size() != 1) {
    why = "--plot draws the difference of one file";
    return 2;
  }
  return 0;
}

// The file's bytes, up to one more than a table may have; `over` when it
// has more (a file whose size says so is not read). False, with the
// reason, when it cannot be read.
bool read_bytes(const char* path, std::string& bytes, bool& over, std::string& why) {
  over = false;
  const bool standard_input = std::strcmp(path, "-") == 0;
  std::FILE* file = standard_input ? stdin : std::fopen(path, "rb");
  if (file == nullptr) {
    why = std::strerror(errno);
    return false;
  }
  // Read straight into the string: a WebAssembly module's stack is small.
  // Its room is taken before the first read: node's WASI (20.20) corrupts
  // its own memory when a module's memory grows between reads of a file.
  // The room is the file's size, not the bound: node (20.20) crashes
  // after running a module whose memory grew past some 40 MB, so no more
  // is taken than the file needs, and a file over the bound is not read. A
  // stream of unknown size grows as it is read.
  constexpr std::size_t chunk = 65536;
  std::size_t room = 16 * chunk;
  bytes.clear();
  if (!standard_input && std::fseek(file, 0, SEEK_END) == 0) {
    const long end = std::ftell(file);
    if (end >= 0 && static_cast<std::size_t>(end) > max_table_bytes) {
      std::fclose(file);
      over = true;
      return true;
    }
    if (end >= 0) room = static_cast<std::size_t>(end) + chunk;
    if (std::fseek(file, 0, SEEK_SET) != 0) {
      why = std::strerror(errno);
      std::fclose(file);
      return false;
    }
  }
  bytes.reserve(room);
  for (std::size_t n = chunk; n == chunk && bytes.size() <= max_table_bytes;) {
    const std::size_t size = bytes.size();
    bytes.resize(size + chunk);
    n = std::fread(&bytes[size], 1, chunk, file);
    bytes.resize(size + n);
  }
  over = bytes.size() > max_table_bytes;
  const bool failed = std::ferror(file) != 0;
  const int error = errno;
  if (!standard_input) std::fclose(file);
  if (failed) {
    why = std::strerror(error);
    return false;
  }
  return true;
}

bool write_file(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string why;
  const int wrong = parse(argc, argv, options, why);
  if (wrong < 0) return 0;
  if (wrong > 0) return usage(why.c_str());
  if (options.plot) options.check.plot_points = 1000;

  // A typed system, compiled once for every file.
  static SystemProgram system;
  TypedCheckRequest typed;
  const bool typed_run = options.model_text || options.model_file;
  if (typed_run) {
    std::string text = options.model_text ? options.model_text : "";
    bool over = false;
    if (options.model_file && !read_bytes(options.model_file, text, over, why))
      return usage((std::string("cannot read ") + options.model_file + ": " + why).c_str());
    SystemError error;
    if (over || !compile_system(text.data(), text.size(), system, error))
      return usage((std::string("the typed system: ") + (over ? "too big" : error.message)).c_str());
    typed.method = options.check.request.method;
    typed.steps = options.check.request.steps;
    typed.steps_text = options.check.request.steps_text;
    typed.plot_points = options.check.plot_points;
    typed.no_reference = options.check.no_reference;
    if (options.until) {
      const bool negative = options.until[0] == '-';
      const char* digits = options.until + (negative ? 1 : 0);
      if (read_decimal_literal(digits, digits + std::strlen(digits), typed.t1) != DecimalLiteral::read)
        return usage((std::string("--until ") + options.until + ": not a decimal number").c_str());
      if (negative) typed.t1 = -typed.t1;
      typed.t1_named = true;
    }
  }

  long identical = 0, differing = 0, unusable = 0;
  if (options.csv) std::fputs(csv_header().c_str(), stdout);
  for (const char* path : options.files) {
    const std::string name = std::strcmp(path, "-") == 0 ? "(standard input)" : path;
    std::string bytes;
    bool over = false;
    Verdict verdict;
    if (!read_bytes(path, bytes, over, why)) {
      verdict.problem = {0, "cannot read it: " + why};
    } else if (over) {
      verdict.problem = {0, "over " + std::to_string(max_table_bytes) + " bytes (64 MB): too big for a table"};
    } else {
      verdict = typed_run ? check_typed_table(bytes.data(), bytes.size(), system, typed)
                          : check_table(bytes.data(), bytes.size(), options.check);
    }
    if (verdict.outcome == Outcome::unusable) {
      ++unusable;
      std::fprintf(stderr, "slopes-check: %s\n", verdict_line(name, verdict).c_str());
    } else {
      ++(verdict.outcome == Outcome::identical ? identical : differing);
    }
    if (options.csv) {
      std::fputs(csv_row(name, verdict).c_str(), stdout);
    } else {
      std::printf("%s\n", verdict_line(name, verdict).c_str());
      if (options.files.size() == 1) std::fputs(verdict_details(verdict).c_str(), stdout);
    }
    if (options.plot && verdict.outcome != Outcome::unusable && !write_file(options.plot, plot_text(verdict))) {
      std::fprintf(stderr, "slopes-check: cannot write %s: %s\n", options.plot, std::strerror(errno));
      return 2;
    }
  }
  if (!options.csv && options.files.size() > 1) std::fputs(summary_line(identical, differing, unusable).c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "slopes-check: cannot write standard output: %s\n", std::strerror(errno));
    return 2;
  }
  return unusable > 0 ? 2 : differing > 0 ? 1 : 0;
}
