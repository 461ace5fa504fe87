/*
 * Writes one header row and then one row per picked state into the text buffer, adding three error
 * columns to both when a truth exists. The console part comes from the shared row formatter, and
 * the errors are differences taken against the truth at the same step.
 */
#include "run_table.hpp"

#include <cstring>
#include <initializer_list>

#include "harness/row_format.hpp"
#include "number_texts.hpp"

namespace {

// The longest usual field, -1.967e-007, takes 11 characters, which leaves a blank between columns.
constexpr int error_width = 12;

// The errors' exponents in three digits, as the states' beside them:
// 1.967e-007 next to 1.96747779e-007, never e-07 in one column and e-007
// in the next.
void error_field(TextBuffer& text, double value) {
  char field[max_lab_number_text];
  text.append_field(field, format_scientific(value, 4, field, 3), -error_width);
}

}  // namespace

void run_table(const LabRun& run, const StatePicks& picks, double h, const Truth& truth, TextBuffer& text) {
  const bool errors = truth.kind != TruthKind::none;
  char row[row_width];
  put_header_row(row);
  text.append(row, row_width);
  if (errors) {
    for (const char* label : {"error y0", "error y1", "|error|"})
      text.append_field(label, std::strlen(label), -error_width);
  }
  text.append("\n");
  for (int i = 0; i < picks.row_count; ++i) {
    const LabState& state = run.rows[i];
    put_console_row(row, state.t, state.y);
    text.append(row, row_width);
    DoubleDouble exact[N];
    // The time is rebuilt from the step number and h, not taken from the state's own t.
    if (errors && truth_at(truth, exact_time(state.n, h), exact)) {
      error_field(text, difference(state.y[0], exact[0]));
      error_field(text, difference(state.y[1], exact[1]));
      error_field(text, error_norm(state.y, exact));
    } else if (errors) {
      // A row whose time the truth cannot answer gets dashes, so the columns stay aligned.
      for (int k = 0; k < 3; ++k) text.append_field("-", 1, -error_width);
    }
    text.append("\n");
  }
}
