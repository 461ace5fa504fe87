#pragma once

#include <cstdint>

#include "failure_message.hpp"
#include "output_channel.hpp"
#include "state.hpp"

// The console (standard output) and the results file "1.txt" of one run,
// each with its number format, every line flushed at its end.
//
// A stream that fails falls silent and the run goes on, so the other stream
// stays complete. close() says on stderr what failed and returns false; a
// console whose reader has gone (a closed pipe) only falls silent. "1.txt"
// holds whole lines only, even after a failed write (the message says so
// should cutting it back fail). A request to end the process
// (platform::prepare_process) takes effect after the line being written,
// on either stream; a stream whose reader stopped reading is not waited for.
class ResultStreams {
 public:
  // Creates or opens "1.txt" in the working directory; an older file there
  // stays as it was until the first row replaces it. Messages on
  // stderr are signed with the program's name as it was started (argv[0]).
  explicit ResultStreams(const char* invoked_as = nullptr);
  ~ResultStreams();
  ResultStreams(const ResultStreams&) = delete;
  ResultStreams& operator=(const ResultStreams&) = delete;

  // Console: the text as given, then one empty line.
  void write_banner(const char* text);
  // Console: the labels "t", "y0", "y1".
  void write_header();
  // Console: general notation, 9 significant digits, left-adjusted fields
  // (row_format.hpp).
  void write_console_row(double t, const State& y);
  // File: fixed notation, 6 decimals, right-adjusted fields (row_format.hpp).
  void write_file_row(double t, const State& y);
  // Closes the file; true when both streams took everything asked of them.
  // Later calls do nothing and return the same answer.
  bool close();

 private:
  void report(const char* action, const char* target, int error, const char* note = nullptr) const;

  OutputChannel console_;
  OutputChannel file_;
  std::uint64_t offset_after_whole_rows_ = 0;  // in "1.txt": where its last whole row ends
  bool file_ends_in_cut_row_ = false;          // a failed write that could not be cut back
  bool file_ends_in_older_text_ = false;       // the cut after the first row failed
  ProgramName program_;
  bool closed_ = false;
  bool healthy_ = true;
};
