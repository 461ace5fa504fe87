/*
 * Reads a text of differences and draws it as one plot with a text alternative. The whole input is
 * parsed into a static store before the plot is begun, so a rejected input leaves the output
 * untouched. The points are then gone through once for the ranges, which set the axes and the
 * words, and once per column for its line. The store and the text buffer are shared by all calls,
 * so two calls must not overlap.
 */
#include "difference_plot.hpp"

#include <array>
#include <cstdlib>
#include <cstring>

#include "harness/number_format.hpp"
#include "text_buffer.hpp"

namespace {

// The checker writes at most a thousand points, a line each well within
// this.
constexpr int max_line = 512;
constexpr std::size_t max_points = 4096;
constexpr int columns = 4;  // t, then the differences of t, y0 and y1
const char* const column_names[] = {"t", "y0", "y1"};

TextBuffer alt;

struct DifferenceFile {
  char units[max_line];
  std::array<double, columns> points[max_points];
  std::size_t count = 0;
};

// Large for a stack frame, and one plot is drawn a run.
DifferenceFile difference;

bool fail(long line, const char* what) {
  std::fprintf(stderr, "slopes-lab: the difference file, line %ld: %s\n", line, what);
  return false;
}

bool read_point(const char* line, std::array<double, columns>& point) {
  const char* at = line;
  for (double& value : point) {
    char* end = nullptr;
    value = std::strtod(at, &end);
    if (end == at || (*end != ' ' && *end != '\n' && *end != '\0')) return false;
    at = end;
  }
  // Four numbers must use up the line: a fifth number or a trailing space leaves `at` on a space,
  // and the line is refused.
  return *at == '\n' || *at == '\0';
}

bool read_difference_file(std::FILE* in, DifferenceFile& file) {
  char line[max_line];
  if (std::fgets(line, sizeof line, in) == nullptr || line[0] != '#') return fail(1, "no heading comment");
  const char* in_units = std::strstr(line, " in ");
  if (in_units == nullptr) return fail(1, "the heading names no units");
  // Skips the four characters of " in ": the heading "# a - b in units of u" gives "units of u".
  std::snprintf(file.units, sizeof file.units, "%s", in_units + 4);
  file.units[std::strcspn(file.units, "\n")] = '\0';
  for (long number = 2; std::fgets(line, sizeof line, in) != nullptr; ++number) {
    // No newline means either that the buffer was too short or that the last line ends without
    // one; only the first is refused.
    if (std::strchr(line, '\n') == nullptr && !std::feof(in)) return fail(number, "longer than a point's line");
    if (file.count == max_points) return fail(number, "more points than a plot draws");
    if (!read_point(line, file.points[file.count]))
      return fail(number, "not four numbers: t, and the differences of t, y0 and y1");
    ++file.count;
  }
  // fgets returns null on a read error as well as at the end.
  if (std::ferror(in)) return fail(0, "cannot be read");
  return true;
}

const char* general(double value, char (&out)[max_number_text + 1]) {
  out[format_general(value, out)] = '\0';
  return out;
}

}  // namespace

bool write_difference_plot(std::FILE* in, PlotSize size, std::FILE* out) {
  DifferenceFile& file = difference;
  // The store is static and still holds the points of an earlier call.
  file.count = 0;
  if (!read_difference_file(in, file)) return false;
  Range t;
  Range d;
  Range each[3];
  for (std::size_t i = 0; i < file.count; ++i) {
    const auto& point = file.points[i];
    t.take(point[0]);
    for (int k = 0; k < 3; ++k) {
      d.take(point[k + 1]);
      each[k].take(point[k + 1]);
    }
  }
  // No point with a number: an empty frame about zero says so.
  if (t.empty()) t.take(0);
  // Keeps zero in view: differences from 2e-9 to 5e-9 get a range from 0 to 5e-9 before the axis
  // widens it.
  d.take(0);
  static const char* const keys[] = {"column-t", "column-y0", "column-y1", nullptr};
  JsonOut json(out);
  PlotWriter plot(json, "difference", "the table's minus the exact run's, against t", size, keys);
  plot.set_axes(linear_axis(t.lo, t.hi, 0), linear_axis(d.lo, d.hi, 0.05), "t", file.units);
  for (int k = 0; k < 3; ++k) {
    plot.begin_line(keys[k], k == 0 ? "1.5" : "2", k == 0 ? "dotted" : "solid");
    for (std::size_t i = 0; i < file.count; ++i) plot.point(file.points[i][0], file.points[i][k + 1]);
    plot.end_line();
  }
  char a[max_number_text + 1];
  char b[max_number_text + 1];
  alt.clear();
  alt.printf("The table's t, y0 and y1 minus the exact run's, in %s, at %zu row%s", file.units,
             file.count, file.count == 1 ? "" : "s");
  if (file.count == 0) {
    alt.append(".");
  } else {
    alt.printf(" from t = %s", general(t.lo, a));
    alt.printf(" to %s:", general(t.hi, b));
    for (int k = 0; k < 3; ++k) {
      alt.printf(" %s", column_names[k]);
      if (each[k].empty()) {
        alt.append(" not a number");
      } else {
        alt.printf(" from %s", general(each[k].lo, a));
        alt.printf(" to %s", general(each[k].hi, b));
      }
      alt.append(k == 2 ? "." : ",");
    }
  }
  plot.finish(alt.text());
  std::fputc('\n', out);
  return true;
}
