#pragma once
// The few system services the programs use, with one implementation per host
// family that the build chooses: platform_posix.cpp, platform_wasi.cpp (both
// on platform_posix_core.cpp) and platform_windows.cpp.
//
// One convention for every call that can fail: it returns its error, 0 for
// none, and hands back what it made through its last parameter. An error is
// an errno value or one of results_file_errors.hpp; errno itself never
// carries meaning across a call. Descriptors are the C runtime's.

#include <cstddef>
#include <cstdint>

#include "failure_message.hpp"

namespace platform {

constexpr int console = 1;      // standard output
constexpr int diagnostics = 2;  // standard error

// Readies the process for a run; called once, first thing, by each
// program's entry point, since it changes what signals do to the whole
// process. A reader that leaves the console's pipe, or a limit on file
// size, becomes a failed write of that stream instead of ending the run; a
// request to end (SIGTERM, SIGINT, SIGHUP) is noted, and the run ends by
// it at the next line end (end_if_asked_to_stop), writes waiting for no
// reader meanwhile (write_all); a second request ends it at once; the
// standard streams are made binary.
void prepare_process();

// Ends the process by the signal that asked it to stop, if one came since
// prepare_process: the caller has just finished a line on every stream, or
// has not touched the results file yet. On POSIX hosts the parent sees the
// same death by that signal as without the wait; Windows' C runtime ends a
// raised SIGINT with status 3.
void end_if_asked_to_stop();

// From the moment the results file's first row is written over the older
// text until that text's tail is cut off after it, a request to end is
// noted but waits (end_if_asked_to_stop does nothing meanwhile), and on
// POSIX hosts a second request too: ended in between, the run would leave
// its row followed by the older file's tail. Nothing waits for a reader
// meanwhile (write_all), so the row and the cut come at once; on Windows a
// second Ctrl+C still ends the process at once (the runtime has set SIGINT
// back to its default before the handler runs). The results' writer holds
// them for the first row and releases them after the cut, and the next
// end_if_asked_to_stop then ends the run.
void hold_stop_requests();
void release_stop_requests();

// How long a run waits for another program that holds the results file's
// lock, counted afresh whenever that file changes.
constexpr int lock_wait_seconds = 10;

// Opens `name` for writing, creating it if needed, and leaves what it holds
// as it is: the first row is written over it, and the rest cut off after
// that row (cut_back). A regular file's lock is taken first, waiting for
// another holder (a line on standard error under the program's name says
// so) at most lock_wait_seconds while the file does not change; the file is
// opened again should the name lead elsewhere by now (renamed, removed or
// replaced meanwhile). So an older file is left as it was whenever the run
// cannot write it (it cannot be opened, it is the file standard output or
// standard error goes to, a file-size limit of 0, another program keeps
// the lock) or is asked to stop before its first row. WASI has no locks:
// nothing waits there. The descriptor is above the standard streams. Sets
// fd.
int create_results_file(const char* name, ProgramName program, int& fd);

// Cuts a regular file back to `length` bytes (after the first row, its end;
// after a failed write, the end of the last whole line); anything else is
// left alone.
int cut_back(int fd, std::uint64_t length);

// Writes all `length` bytes, waiting while the descriptor would block; a
// descriptor that keeps refusing although it reports room (about a second)
// fails with that refusal. On POSIX hosts, after a request to end, a
// descriptor without room (a reader that stopped reading) is given up at
// once with EINTR; on Windows a write blocked there waits until a second
// Ctrl+C ends the process. A reader gone from a pipe is EPIPE on every host.
int write_all(int fd, const char* data, std::size_t length);

// Closes fd once; the error is what the system reported, which may be the
// first word of a failure that writes did not show (NFS, quotas).
int close_file(int fd);

// The error that closing standard output would report, found without
// closing it (WASI, which cannot copy a descriptor, never finds one). No
// descriptor left to ask with (too many open files) is no error: the
// writes went through, and a check that cannot be made is not a failed
// write.
int check_console();

}  // namespace platform
