// What WASI (a wasm32 program run by node's node:wasi or a WASI layer in a
// browser) does beyond the POSIX core (platform_posix_core.cpp). WASI has no
// signals, no resource limits, no locks and no dup: a reader that left a
// pipe already comes back as EPIPE from the write, nothing can ask the run
// to stop, and standard output cannot be asked for a late error.

#include "platform.hpp"
#include "platform_posix_host.hpp"
#include "stop_request.hpp"

namespace platform {

// Nothing to ready: no signal can end the run at a write, and the streams
// are binary already.
void prepare_process() {}

void end_if_asked_to_stop() {}

bool stop_requested() { return false; }

void hold_stop_requests() {}

void release_stop_requests() {}

// The host numbers the standard streams 0 to 2 and its preopened
// directories from 3, so a file opened here is always above them.
int move_above_standard_streams(int&) { return 0; }

// Without locks two runs in one directory at once are not taken in turn,
// neither two of these nor one of these and a native run (whose flock this
// run cannot see): each empties "1.txt" and writes its rows from the
// start, and the file can end as one run's rows with the other's tail. One
// run at a time per directory is the user's to keep here, so every run
// says so before it empties the file. The line is a warning, not a
// failure: standard error that cannot take it does not stop the run.
int wait_for_lock(int, const char* name, ProgramName program) {
  char line[max_failure_line];
  const std::size_t length = no_lock_line(line, program, name);
  write_all(diagnostics, line, length);
  return 0;
}

// No limits to ask for: under a file-size limit of 0 (one set for the whole
// runtime, `ulimit -f 0`) the older file is emptied and the first write
// fails, where Linux keeps it.
int check_size_limit() { return 0; }

int check_console() {
  // Elsewhere a copy of standard output is closed to hear an error that
  // the file system keeps for the close (NFS, quotas). WASI has no dup, and
  // closing standard output itself would lose the stream, so a failure
  // that only a close would report goes unseen here; every failed write is
  // still reported.
  return 0;
}

}  // namespace platform
