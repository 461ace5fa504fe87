#include "result_streams.hpp"

#include <cerrno>
#include <cstring>

#include "line_end.hpp"
#include "platform.hpp"
#include "row_format.hpp"
#include "stop_request.hpp"

namespace {

constexpr const char* file_name = "1.txt";
constexpr const char* cut_row_note = "1.txt ends in a cut row";
constexpr const char* older_text_note = "the older text follows the first row";

// Every number's text, padded or not, reaches the system in one piece.
static_assert(max_file_field <= OutputChannel::capacity, "a field fits the channel's buffer");
static_assert(row_width <= OutputChannel::capacity, "a console row fits the channel's buffer");

// A row's fields are written in place in the channel's buffer where they
// fit, which is always on the console and for every row of the programs'
// files: blanks, and the texts over them, with no copy. Elsewhere a console
// row is one copy of fixed size, and a file row a copy a field.
void put_console_fields(OutputChannel& out, double t, const State& y) {
  if (char* row = out.room(row_width)) {
    put_console_row(row, t, y);
    out.wrote(row_width);
    return;
  }
  char row[row_width];
  put_console_row(row, t, y);
  out.put(row, row_width);
}

// Returns the field's length.
std::size_t put_file_field(OutputChannel& out, double value) {
  char field[max_file_field];
  char* const end = field + sizeof field;
  const char* start = put_file_field_ending_at(end, value);
  const auto length = static_cast<std::size_t>(end - start);
  // Two calls, so that the usual one copies a constant width.
  if (length > row_field_width) {
    out.put(start, length);
    return length;
  }
  out.put(end - row_field_width, row_field_width);
  return row_field_width;
}

// The row and its line's end; returns the fields' length.
std::size_t put_file_line(OutputChannel& out, double t, const State& y) {
  char* row = file_row_fits(t, y) ? out.room(row_width + platform::line_end.length) : nullptr;
  if (row != nullptr) {
    put_fitting_file_row(row, t, y);
    std::memcpy(row + row_width, platform::line_end.bytes, platform::line_end.length);
    out.wrote_line(row_width + platform::line_end.length);
    return row_width;
  }
  std::size_t length = put_file_field(out, t);
  for (double component : y) length += put_file_field(out, component);
  out.end_line();
  return length;
}

}  // namespace

ResultStreams::ResultStreams(const char* invoked_as)
    : console_(platform::console), file_(-1), program_(program_name(invoked_as)) {
  int fd = -1;
  const int error = platform::create_results_file(file_name, program_, fd);
  if (error == 0) {
    file_.open(fd);
  } else {
    file_.fail(error);
    platform::release_stop_requests();
  }
}

ResultStreams::~ResultStreams() { close(); }

// Every public write ends with whole lines on both streams: only there may
// a request to end the process take effect.

void ResultStreams::write_banner(const char* text) {
  console_.put(text, std::strlen(text));
  console_.end_line();
  console_.end_line();
  platform::end_if_asked_to_stop();
}

void ResultStreams::write_header() {
  char row[row_width];
  put_header_row(row);
  console_.put(row, row_width);
  console_.end_line();
  platform::end_if_asked_to_stop();
}

void ResultStreams::write_console_row(double t, const State& y) {
  put_console_fields(console_, t, y);
  console_.end_line();
  platform::end_if_asked_to_stop();
}

void ResultStreams::write_file_row(double t, const State& y) {
  if (!file_.failed()) {
    // The older "1.txt" stays whole until the first row: a request to end
    // that came before it ends the run here, with that file as it was; one
    // that comes while the row is written waits for it and for the cut of
    // the older text's tail after it. (Until a row has been written whole,
    // the offset is 0; a first row that failed leaves the file failed.)
    const bool first = offset_after_whole_rows_ == 0;
    if (first) {
      platform::hold_stop_requests();
      if (platform::stop_requested()) {
        platform::release_stop_requests();
        platform::end_if_asked_to_stop();
      }
    }
    std::uint64_t length = put_file_line(file_, t, y);
    if (!file_.failed()) {
      offset_after_whole_rows_ += length + platform::line_end.length;
      if (first) {
        // The row stands over the older text's start; its tail goes now.
        // Should that fail, the file holds the row and then older bytes,
        // and the run says so.
        const int cut = platform::cut_back(file_.fd(), offset_after_whole_rows_);
        if (cut != 0) {
          file_.fail(cut);
          file_ends_in_older_text_ = true;
        }
      }
    } else {
      // A write that stored part of the row and then failed (a full disk,
      // a size limit) would leave a cut row, or a first row cut amid the
      // older text: "1.txt" is this run's, so it is put back to its last
      // whole line. Standard output
      // is not: its file is the user's, opened by the shell, and what it
      // held before the run is not this program's to cut.
      // Should the cut fail too, the message says so.
      const int cut = platform::cut_back(file_.fd(), offset_after_whole_rows_);
      if (cut != 0) file_ends_in_cut_row_ = true;
    }
  }
  // The first row and the cut after it, or the failure to write it: a
  // request to end may take effect now.
  platform::release_stop_requests();
  platform::end_if_asked_to_stop();
}

bool ResultStreams::close() {
  if (closed_) return healthy_;
  closed_ = true;
  platform::release_stop_requests();  // none are held but for the first row
  if (file_.fd() >= 0) {
    const int error = platform::close_file(file_.fd());
    if (error != 0 && !file_.failed()) file_.fail(error);
  }
  if (!console_.failed()) {
    const int error = platform::check_console();
    if (error != 0) console_.fail(error);
  }
  if (file_.failed()) {
    report(file_.fd() >= 0 ? "write" : "create", file_name, file_.error(),
           file_ends_in_cut_row_ ? cut_row_note : file_ends_in_older_text_ ? older_text_note : nullptr);
    healthy_ = false;
  }
  // A reader that left the pipe wanted no more; that is not a failure.
  if (console_.failed() && console_.error() != EPIPE) {
    report("write", "standard output", console_.error());
    healthy_ = false;
  }
  // A request to end that came after the last line still ends the process
  // by its signal, as the parent expects.
  platform::end_if_asked_to_stop();
  return healthy_;
}

void ResultStreams::report(const char* action, const char* target, int error,
                           const char* note) const {
  char line[max_failure_line];
  const std::size_t length =
      failure_line(line, program_, action, target, failure_reason(error), note);
  platform::write_all(platform::diagnostics, line, length);
}
