/*
 * Loads a reference text file and evaluates the solution it holds. load_reference checks the
 * header, turns each node line into Taylor coefficients as it is read, and accepts the file only
 * with the full number of nodes. reference_at then sums the series of the nearest node, and
 * largest_check_difference compares those sums with the stored check values. Both need a load that
 * returned true, because a failed one leaves the structure partly filled.
 */
#include "shipped_reference.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The next blank-separated word of `line` as a double (hexadecimal floats
// are read exactly by every C library); advances `line`.
bool next_double(const char*& line, double& value) {
  char* end = nullptr;
  value = std::strtod(line, &end);
  // strtod leaves end at line when there is no number to read; the second test refuses "inf",
  // "nan" and values that overflow.
  if (end == line || !std::isfinite(value)) return false;
  line = end;
  return true;
}

bool read_state(const char* line, double& t, DoubleDouble (&y)[N]) {
  return next_double(line, t) && next_double(line, y[0].hi) && next_double(line, y[0].lo) &&
         next_double(line, y[1].hi) && next_double(line, y[1].lo);
}

// One line of a reference file at a time, its line end dropped.
class ReferenceLines {
 public:
  ReferenceLines(std::FILE* file, const char* path) : file_(file), path_(path) {}
  bool next() {
    if (std::fgets(line_, sizeof line_, file_) == nullptr) return false;
    ++number_;
    // Cutting at either character lets files with CRLF line ends compare equal too. A line over
    // 511 characters would arrive in pieces, each counted as a line.
    line_[std::strcspn(line_, "\r\n")] = '\0';
    return true;
  }
  const char* line() const { return line_; }
  // The text after "WORD ", or nullptr where the line does not start so.
  const char* after(const char* word) const {
    const std::size_t length = std::strlen(word);
    // The blank is part of the match, so "nodes 1" does not pass for "node".
    return std::strncmp(line_, word, length) == 0 && line_[length] == ' ' ? line_ + length + 1 : nullptr;
  }
  // Always returns false, so a caller can report and give up in one statement; the number is that
  // of the last line read.
  bool fail(char* why, std::size_t size, const char* what) const {
    std::snprintf(why, size, "%s, line %d: %s", path_, number_, what);
    return false;
  }

 private:
  std::FILE* file_;
  const char* path_;
  char line_[512];
  int number_ = 0;
};

// The five header lines must come in this order. Start and spacing are compared exactly, which
// works because hexadecimal floats lose nothing in the text.
bool read_header(ReferenceLines& lines, const char* model, const State& start, const ReferenceGrid& grid,
                 ShippedReference& reference, char* why, std::size_t size) {
  if (!lines.next() || std::strcmp(lines.line(), "slopes lab reference") != 0)
    return lines.fail(why, size, "not a reference of the lab");
  const char* rest = nullptr;
  if (!lines.next() || (rest = lines.after("model")) == nullptr || std::strcmp(rest, model) != 0)
    return lines.fail(why, size, "the reference of another model");
  if (!lines.next() || (rest = lines.after("source")) == nullptr) return lines.fail(why, size, "no source named");
  std::snprintf(reference.source, sizeof reference.source, "%s", rest);
  if (!lines.next() || (rest = lines.after("start")) == nullptr || !next_double(rest, reference.start[0]) ||
      !next_double(rest, reference.start[1]) || reference.start != start)
    return lines.fail(why, size, "not the model's start");
  if (!lines.next() || (rest = lines.after("spacing")) == nullptr || !next_double(rest, reference.spacing) ||
      reference.spacing != grid.spacing)
    return lines.fail(why, size, "not the spacing the lab asks for");
  return true;
}

bool read_values(ReferenceLines& lines, TaylorSeries series, ShippedReference& reference, char* why, std::size_t size) {
  while (lines.next()) {
    const char* rest = nullptr;
    double t;
    DoubleDouble y[N];
    if ((rest = lines.after("node")) != nullptr) {
      const int i = reference.node_count;
      // The capacity test comes first, as i indexes the coefficients below. Requiring t = i ·
      // spacing refuses a missing, repeated or misplaced node: with spacing 0.0625 the third node
      // line must say 0.125. Nodes after the first check line are refused as well.
      if (i == max_reference_nodes || reference.check_count > 0 || !read_state(rest, t, y) ||
          t != i * reference.spacing)
        return lines.fail(why, size, "not the next node");
      series(y, reference.coefficients[i]);
      reference.node_count = i + 1;
    } else if ((rest = lines.after("check")) != nullptr) {
      const int i = reference.check_count;
      if (i == max_reference_checks || !read_state(rest, reference.check_time[i], reference.check_value[i]))
        return lines.fail(why, size, "not a check value");
      // Counted only once the whole line has been read, so a bad line never adds an entry.
      reference.check_count = i + 1;
    } else {
      return lines.fail(why, size, "neither a node nor a check value");
    }
  }
  return true;
}

}  // namespace

ReferenceGrid reference_grid(double interval) {
  // Halving and doubling from 1 keeps the spacing an exact power of two. For an interval of 10 the
  // limit is 0.078125, so the spacing becomes 0.0625 and the count 160 + 2 = 162, the last node
  // lying at 10.0625.
  double spacing = 1.0;
  while (spacing > interval / 128) spacing = spacing / 2;
  while (spacing * 2 <= interval / 128) spacing = spacing * 2;
  return {spacing, static_cast<int>(std::floor(interval / spacing)) + 2};
}

bool load_reference(const char* path, const char* model, const State& start, const ReferenceGrid& grid,
                    TaylorSeries series, ShippedReference& reference, char* why, std::size_t why_size) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    std::snprintf(why, why_size, "cannot read %s: %s", path, std::strerror(errno));
    return false;
  }
  reference.node_count = 0;
  reference.check_count = 0;
  ReferenceLines lines(file, path);
  bool good = read_header(lines, model, start, grid, reference, why, why_size) &&
              read_values(lines, series, reference, why, why_size);
  // fgets returns null at a read error as well as at the end of the file; only ferror tells them
  // apart, and it must be asked before fclose.
  if (good && std::ferror(file) != 0) {
    std::snprintf(why, why_size, "cannot read %s", path);
    good = false;
  }
  std::fclose(file);
  // A file cut off between lines passes every check made line by line; the count catches it.
  if (good && reference.node_count != grid.node_count) {
    std::snprintf(why, why_size, "%s: %d nodes, not the %d the lab asks for", path, reference.node_count,
                  grid.node_count);
    good = false;
  }
  return good;
}

bool reference_at(const ShippedReference& reference, const DoubleDouble& t, DoubleDouble (&y)[N]) {
  // Rounds to the nearest node: with spacing 0.0625, t = 0.1 gives floor(1.6 + 0.5) = 2, and dt is
  // about -0.025.
  const double node = std::floor(t.hi / reference.spacing + 0.5);
  // Tested while still a double, so that an out-of-range value is never converted to int; the
  // negated form also refuses NaN.
  if (!(node >= 0 && node < reference.node_count)) return false;
  const int j = static_cast<int>(node);
  const DoubleDouble dt = t - double_double(node * reference.spacing);
  if (!(std::fabs(dt.hi) <= reference.spacing / 2)) return false;
  for (std::size_t i = 0; i < N; ++i) {
    const DoubleDouble(&c)[taylor_terms] = reference.coefficients[j][i];
    // Horner's scheme, from the highest coefficient down to c[0], the node's own value.
    DoubleDouble sum = c[taylor_terms - 1];
    for (int k = taylor_terms - 2; k >= 0; --k) sum = sum * dt + c[k];
    y[i] = sum;
  }
  return true;
}

double largest_check_difference(const ShippedReference& reference) {
  double largest = 0;
  for (int i = 0; i < reference.check_count; ++i) {
    DoubleDouble y[N];
    // A check time that no node covers counts as an infinite difference, so it fails any finite
    // bound.
    if (!reference_at(reference, double_double(reference.check_time[i]), y)) return INFINITY;
    for (std::size_t k = 0; k < N; ++k) {
      const DoubleDouble d = y[k] - reference.check_value[i][k];
      const double size = std::fabs(d.hi + d.lo);
      if (size > largest) largest = size;
    }
  }
  // Without check values this is 0, so a caller has to look at check_count as well.
  return largest;
}
