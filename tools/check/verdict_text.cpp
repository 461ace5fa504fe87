/*
 * Turns a finished `Verdict` into text: a line, a block of details, a CSV row, plot data and a
 * closing count. Nothing is computed about the runs; the functions only choose what to say from
 * the verdict's fields. `verdict_line` and `csv_row` test the cases in the same order: unusable,
 * identical, a table of another length (`run_rows` not 0), then differing rows. With
 * `no_reference` set, the text built here leaves out h, the exact run's row and the sizes of
 * differences, so a new message has to test that flag too.
 */
#include "verdict_text.hpp"

#include <algorithm>
#include <cmath>

#include "column_format.hpp"
#include "decimal_rounding.hpp"
#include "harness/number_format.hpp"
#include "tools/hex_float.hpp"

namespace {

const char* const column_names[columns] = {"t", "y0", "y1"};

// A count of units: a whole number as such, a larger one in general
// notation, "inf" where the run's value was not finite.
std::string units_text(double units, bool sign) {
  // A NaN fails the comparison with 0 and so reads "inf". The `sign` flag has no effect here:
  // positive infinity gets no plus.
  if (std::isnan(units) || std::isinf(units)) return units < 0 ? "-inf" : "inf";
  const double magnitude = std::fabs(units);
  std::string text;
  // Below 2^53 the cast to long long cannot overflow and a whole number prints exactly.
  if (magnitude < 9007199254740992.0) {
    text = std::to_string(static_cast<long long>(magnitude));
  } else {
    char general[max_number_text];
    text.assign(general, format_general(magnitude, general));
  }
  if (units < 0) return "-" + text;
  // Zero never gets a sign: with `sign` set, 3 gives "+3", 0 gives "0" and -3 gives "-3".
  return sign && units > 0 ? "+" + text : text;
}

std::string plural(long count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string run_name(const Method& method, const Model& model, long steps) {
  return method.label + std::string(" on the ") + model.label + ", " + plural(steps, "step", "steps");
}

std::string run_name(const Verdict& v) { return run_name(*v.method, *v.model, v.steps); }

// "; and to the exact run: modified Euler on the rotation, 1 step: on this
// model they print the same digits", or "" for a table that is one run's.
std::string also_identical_text(const Verdict& v) {
  if (v.also_identical.empty()) return "";
  std::string text;
  bool one_model = true;
  for (const Verdict::SameDigits& run : v.also_identical) {
    text += "; and to the exact run: " + run_name(*run.method, *run.model, run.steps);
    // Compares the models by address, and one run on another model is enough to change the closing
    // words.
    one_model = one_model && run.model == v.model;
  }
  return text + (one_model ? ": on this model they print the same digits" : ": they print the same digits");
}

bool all_hexadecimal(const Verdict& v) {
  for (const ColumnFormat& format : v.format)
    if (format.kind != ColumnFormat::Kind::hexadecimal) return false;
  return true;
}

// "units of the last printed digit", or ulps for hexadecimal floats; one
// unit where `units` is 1.
std::string unit_name(const Verdict& v, double units = 2) {
  // Without an argument the name is plural; exactly 1 or -1 makes it singular.
  const bool one = units == 1 || units == -1;
  if (all_hexadecimal(v)) return one ? "ulp" : "ulps";
  return one ? "unit of the last printed digit" : "units of the last printed digit";
}

std::string formats_text(const Verdict& v) {
  const std::string t = describe(v.format[0]), y0 = describe(v.format[1]), y1 = describe(v.format[2]);
  // Compares the descriptions, not the formats themselves, so columns are joined whenever they
  // would read alike. If only t and y0 agree, all three are still spelled out.
  if (t == y0 && y0 == y1) return "t, y0 and y1 in " + t;
  if (y0 == y1) return "t in " + t + ", y0 and y1 in " + y0;
  return "t in " + t + ", y0 in " + y0 + ", y1 in " + y1;
}

std::string ids_text(const std::vector<const char*>& ids, const char* separator) {
  std::string text;
  for (const char* id : ids) text += (text.empty() ? "" : separator) + std::string(id);
  return text;
}

std::vector<const char*> reproducing_ids(const Verdict& v) {
  std::vector<const char*> ids;
  // Ids are compared as text and only with the last one kept: a, a, b becomes a, b, while a, b, a
  // would stay as it is. Trials of one id therefore have to be neighbours.
  for (const NamedVariant& variant : v.reproducing)
    if (ids.empty() || std::string(ids.back()) != variant.id) ids.push_back(variant.id);
  return ids;
}

std::string assumed_text(const Verdict& v) {
  // Each of the three goes into exactly one list, depending on whether the request gave it.
  std::vector<const char*> named, assumed;
  (v.request.method ? named : assumed).push_back("method");
  (v.request.model ? named : assumed).push_back("model");
  (v.request.steps ? named : assumed).push_back("steps");
  std::string text;
  if (!named.empty()) text += "named: " + ids_text(named, ", ");
  // The number of fitting runs matters only if something was assumed. A request naming just the
  // method could read "named: method; assumed from the rows: model, steps (of 4 runs they fit)".
  if (!assumed.empty()) {
    text += (text.empty() ? "" : "; ") + std::string("assumed from the rows: ") + ids_text(assumed, ", ") + " (" +
            (v.runs_fitting == 1 ? std::string("the one run they fit") : "of " + std::to_string(v.runs_fitting) + " runs they fit") +
            ")";
  }
  return text;
}

std::string csv_field(const std::string& text) {
  // Only a comma, a quote or a line break forces quoting; inside the quotes each quote is doubled,
  // so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string plot_number(double value) {
  // Infinities are written as nan too, so the sign of an infinite difference is lost in the plot.
  if (!std::isfinite(value)) return "nan";
  char text[max_number_text];
  return std::string(text, format_general(value, text));
}

// ", by up to 3 units of the last printed digit", or, showing none of the
// run's digits, the columns that differ in the first differing row.
std::string size_text(const Verdict& v) {
  if (!v.no_reference) return ", by up to " + units_text(v.largest, false) + " " + unit_name(v, v.largest);
  std::string names;
  // first_units is only tested against 0 here, so the columns are named without saying how far off
  // they are.
  for (int c = 0; c < columns; ++c)
    if (v.first_units[c] != 0) names += (names.empty() ? "" : " and ") + std::string(column_names[c]);
  return names.empty() ? "" : ", in " + names;
}

// A count with its thousands grouped: "1,200".
std::string grouped(long count) {
  std::string digits = std::to_string(count), text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left are a multiple of three: in 1200 that is at
    // index 1, with 3 left. A minus sign would be counted as a digit, so the count must not be
    // negative.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

const char* const en_dash = "\xe2\x80\x93";

// A table that stops before its run's end or runs on past it.
std::string extent_text(const Verdict& v) {
  // Row numbers start at 0, so the last matching row is `matching_rows` - 1, and at least one row
  // must match for the range to make sense.
  std::string text = "rows 0" + std::string(en_dash) + std::to_string(v.matching_rows - 1) + " are the run exactly; ";
  // For 8 rows of a run of 11, rows 8 to 10 are missing. A single missing row is one step only
  // when each step prints a row.
  if (v.rows < v.run_rows) {
    const long missing = v.run_rows - v.rows;
    if (missing > 1) {
      return text + "rows " + std::to_string(v.rows) + en_dash + std::to_string(v.run_rows - 1) + " are missing";
    }
    return text + "row " + std::to_string(v.rows) + " is missing: the loop stopped one " +
           (v.layout.stride == 1 ? "step" : "row") + " early";
  }
  text += "then " + plural(v.rows - v.run_rows, "more row", "more rows");
  // A positive `continued_steps` is reported as a loop that ran too long: 101 for a run of 100
  // steps is one step too many. Otherwise a valid `first_row` says where the extra rows leave the
  // continued run.
  if (v.continued_steps > 0) {
    text += ": the loop ran " + grouped(v.continued_steps) + " steps";
    if (v.continued_steps == v.steps + 1) text += ", one step too many";
    return text;
  }
  if (v.first_row >= 0) {
    return text + ", which part from the run continued at row " + std::to_string(v.first_row) + size_text(v);
  }
  return text + ", past the longest run the lab offers";
}

}  // namespace

std::string printing_text(const Verdict& v) {
  std::string text;
  const auto add = [&](const char* part) { text += (text.empty() ? "" : ", ") + std::string(part); };
  // The shortest text takes precedence, so at most one of these two is named. The signs of zero
  // are added independently of both.
  if ((v.printing & Printing::reads_back) != 0) {
    add("printed as the shortest text of each double");
  } else if ((v.printing & Printing::rounded_once) != 0) {
    add("printed as C's printf rounds");
  }
  // The literal is split because a hex escape takes in every hex digit that follows, and the 0
  // would become part of it.
  if ((v.printing & Printing::minus_zero) != 0) add("\xe2\x88\x92" "0 printed where the run has +0");
  if ((v.printing & Printing::plus_zero) != 0) add("0 printed where the run has \xe2\x88\x92" "0");
  return text;
}

std::string verdict_line(const std::string& name, const Verdict& v) {
  switch (v.outcome) {
    case Outcome::unusable:
      return name + ": unusable: " + (v.problem.line > 0 ? "line " + std::to_string(v.problem.line) + ": " : "") +
             v.problem.what;
    case Outcome::identical: {
      const std::string printing = printing_text(v);
      return name + ": identical to the exact run: " + run_name(v) + (printing.empty() ? "" : ", " + printing) +
             also_identical_text(v);
    }
    default:
      break;
  }
  // Has to come before the count of differing rows, because a table of another length is described
  // by its extent. The hints are not added on this path.
  if (v.run_rows != 0) return name + ": differs from the exact run of " + run_name(v) + ": " + extent_text(v);
  std::string hints;
  for (const std::string& hint : v.hints) hints += "; " + hint;
  // No method is named here; the rows are held against the model alone, and a mismatch in row 0
  // gets its own wording because it concerns the start.
  if (v.model_only) {
    return name + ": differs from every method's run on the " + v.model->label + ": " +
           (v.first_row == 0 ? std::string("no run of this model starts as your row 0 does")
                             : std::string("no method on this model reproduces your rows; your right-hand side or "
                                           "step may differ: first at row ") + std::to_string(v.first_row)) +
           hints;
  }
  std::string line = name + ": differs from the exact run of " + run_name(v) + ": " +
                     std::to_string(v.rows_differing) + " of " + plural(v.rows, "row", "rows") + ", the first row " +
                     std::to_string(v.first_row) + size_text(v);
  const std::vector<const char*> ids = reproducing_ids(v);
  // A typed system has no variants, so it must not be told that none reproduces it.
  if (ids.empty()) return line + (v.typed_system ? "" : "; no variant reproduces it") + hints;
  return line + "; reproduced by " + ids_text(ids, ", ");
}

std::string verdict_details(const Verdict& v) {
  if (v.outcome == Outcome::unusable) return "";
  char hex[max_hex_float_text + 1];
  char decimal[max_decimal_text];
  std::string text = (v.model_only ? "  held against: " : "  run: ") + std::string(v.method->label) + " (" + v.method->id + ") on the " + v.model->label +
                     " (" + v.model->id + "), " + plural(v.steps, "step", "steps") +
                     (v.no_reference ? std::string()
                                     : " of h = " + std::string(decimal, format_decimal17(v.h, decimal)) + " (" +
                                           std::string(hex, format_hex_float(v.h, hex)) + ")") +
                     "; " +
                     (v.model_only ? std::string("the model's own program's run, no method blamed")
                                   : assumed_text(v)) +
                     "\n";
  for (const Verdict::SameDigits& run : v.also_identical) {
    text += "  the same digits: " + std::string(run.method->label) + " (" + run.method->id + ") on the " +
            run.model->label + " (" + run.model->id + "), " + plural(run.steps, "step", "steps") + "\n";
  }
  text += "  table: " + std::to_string(v.rows) + " rows, " +
          (v.layout.stride == 1 ? std::string("a row a step")
                                : "a row every " + std::to_string(v.layout.stride) + " steps") +
          (v.banner || v.header ? " after lines of text" : "") + "; " + formats_text(v) +
          (printing_text(v).empty() ? "" : "; " + printing_text(v)) + "\n";
  if (v.outcome == Outcome::differs && v.first_row >= 0) {
    text += "  first differing row: " + std::to_string(v.first_row) + " (line " + std::to_string(v.first_line) + ")" +
            (v.no_reference ? size_text(v) : "") + "\n";
  }
  // Shows the table's own row and where the largest difference lies, but neither the exact run's
  // row nor the size.
  if (v.outcome == Outcome::differs && v.first_row >= 0 && v.no_reference) {
    text += "    table:  " + v.first_table_row + "\n";
    text += "  largest difference: " + std::string(column_names[v.largest_column]) + " in row " +
            std::to_string(v.largest_row) + "\n";
  } else if (v.outcome == Outcome::differs && v.first_row >= 0) {
    // The two rows field under field.
    std::string table_fields[columns];
    std::size_t at = 0;
    for (int c = 0; c < columns; ++c) {
      // `at` moves from field to field, and a run of blanks and commas counts as one separator.
      // After the last field `end` may be npos, which takes the rest of the row. The row must hold
      // three fields: with fewer, `at` becomes npos and substr throws std::out_of_range.
      at = v.first_table_row.find_first_not_of(" \t,\v\f", at);
      const std::size_t end = v.first_table_row.find_first_of(" \t,\v\f", at);
      table_fields[c] = v.first_table_row.substr(at, end - at);
      at = end;
    }
    std::string table_line = "    table:    ", run_line = "    exact run:";
    for (int c = 0; c < columns; ++c) {
      // Pads the shorter field on the left, so the two rows line up at their right edges: 0.5
      // above 0.4999 gets three spaces more. The two labels have equal length for the same reason.
      const std::size_t width = std::max(table_fields[c].size(), v.first_run_fields[c].size());
      table_line += "  " + std::string(width - table_fields[c].size(), ' ') + table_fields[c];
      run_line += "  " + std::string(width - v.first_run_fields[c].size(), ' ') + v.first_run_fields[c];
    }
    text += table_line + "\n" + run_line;
    text += "\n    difference:";
    for (int c = 0; c < columns; ++c)
      text += std::string(c ? ", " : " ") + column_names[c] + " " + units_text(v.first_units[c], true);
    text += std::string(" (") + unit_name(v) + ", the table's minus the run's)\n";
    text += "  largest difference: " + units_text(v.largest, false) + " " + unit_name(v, v.largest) + ", " +
            column_names[v.largest_column] + " in row " + std::to_string(v.largest_row) + "\n";
  }
  // Hints and variants need a first differing row, so a table that is merely shorter or longer
  // than its run, without one, gets neither.
  if (v.outcome == Outcome::differs && v.first_row >= 0) {
    for (const std::string& hint : v.hints) text += "  hint: " + hint + "\n";
    if (v.run_rows != 0 || v.typed_system) {
      // The differences are the run continued's (or a typed system's,
      // which has no variants), not a variant's.
    } else if (v.reproducing.empty()) {
      text += "  no variant reproduces the table; tried: " + ids_text(v.tried, ", ") + "\n";
    } else {
      // A variant's detail may name h's digits, which are the run's.
      for (const NamedVariant& variant : v.reproducing)
        text += "  reproduced by " + std::string(variant.id) + (v.no_reference ? "" : ": " + variant.detail) + "\n";
    }
  }
  if (!v.typed_system) text += "  lab: " + lab_address(v) + "\n";
  return text;
}

std::string csv_header() {
  return "file,verdict,method,model,steps,first_differing_row,rows_differing,largest_difference,variants,reason\n";
}

std::string csv_row(const std::string& name, const Verdict& v) {
  std::string row = csv_field(name) + ",";
  if (v.outcome == Outcome::unusable) {
    // The seven fields between verdict and reason stay empty, which keeps the row at the header's
    // ten. A change to the header has to be matched in every return of this function.
    return row + "unusable,,,,,,,," +
           csv_field((v.problem.line > 0 ? "line " + std::to_string(v.problem.line) + ": " : "") + v.problem.what) + "\n";
  }
  row += std::string(v.outcome == Outcome::identical ? "identical" : "differs") + "," +
         (v.model_only ? "" : v.method->id) + "," +
         v.model->id + "," + std::to_string(v.steps) + ",";
  if (v.outcome == Outcome::identical) {
    // The other runs it is, as METHOD/MODEL/STEPS, in the reason's place.
    std::string same;
    for (const Verdict::SameDigits& run : v.also_identical)
      same += (same.empty() ? "the same digits as " : ";") + std::string(run.method->id) + "/" + run.model->id +
              "/" + std::to_string(run.steps);
    // The leading comma leaves the first differing row empty, since there is none; "exact" stands
    // in the variants' place.
    return row + ",0,0,exact," + csv_field(same) + "\n";
  }
  if (v.run_rows != 0) {
    // The first row beyond the agreement has the index `matching_rows`, and the difference in
    // length serves as the count of differing rows. The largest difference stays empty.
    const long apart = v.rows > v.run_rows ? v.rows - v.run_rows : v.run_rows - v.rows;
    return row + std::to_string(v.matching_rows) + "," + std::to_string(apart) + ",," +
           (v.rows < v.run_rows ? "rows-missing" : "rows-added") + ",\n";
  }
  // Ids are joined with semicolons, so several of them stay within one CSV field without quoting.
  return row + std::to_string(v.first_row) + "," + std::to_string(v.rows_differing) + "," +
         (v.no_reference ? std::string() : units_text(v.largest, false)) + "," + ids_text(reproducing_ids(v), ";") +
         ",\n";
}

std::string plot_text(const Verdict& v) {
  // Showing none of the run's digits, only which way each column differs.
  std::string text = v.no_reference
                         ? "# t, then whether the table's t, y0 and y1 are above (1) or below (-1) the run's\n"
                         : "# t, then the table's minus the run's t, y0 and y1, in " + std::string(unit_name(v)) + "\n";
  for (const PlotPoint& point : v.plot) {
    text += plot_number(point.t);
    // Without a reference a nonzero difference shrinks to 1 or -1, infinite ones included; 0 stays
    // 0 and a NaN is written as nan.
    for (double units : point.units)
      text += " " + plot_number(v.no_reference && units != 0 && !std::isnan(units) ? (units > 0 ? 1.0 : -1.0) : units);
    text += "\n";
  }
  return text;
}

std::string summary_line(long identical, long differing, long unusable) {
  // The total is the sum of the three counts, and the verb follows the number: "1 differs", "2
  // differ".
  return plural(identical + differing + unusable, "table", "tables") + ": " + std::to_string(identical) +
         " identical, " + std::to_string(differing) + " differ" + (differing == 1 ? "s" : "") + ", " +
         std::to_string(unusable) + " unusable\n";
}
