#pragma once
// The few system services the programs use, with one implementation per host
// family (platform_posix.cpp, platform_windows.cpp, platform_wasi.cpp) that
// the build chooses; the two POSIX families share platform_posix_write.cpp.
//
// One convention for every call that can fail: it returns its error, 0 for
// none, and hands back what it made through its last parameter. An error is
// an errno value or one of the codes below; errno itself never carries
// meaning across a call. Descriptors are the C runtime's.

#include <cstddef>
#include <cstdint>

namespace platform {

constexpr int console = 1;      // standard output
constexpr int diagnostics = 2;  // standard error

// Not errno values: the results file is the very file standard output
// (`oneslope > 1.txt`) or standard error (`oneslope 2> 1.txt`) goes to, so
// rows and that stream's text would overwrite each other.
constexpr int error_same_file_as_console = -1;
constexpr int error_same_file_as_diagnostics = -2;

// The bytes that end a line of text on this host. The streams write them
// themselves and every descriptor is binary, so no C runtime adds or drops
// a byte, whatever its text mode, and a short write counts real bytes.
// Known where each line ends, the copy is a store of one or two bytes.
struct LineEnd {
  char bytes[2];
  std::size_t length;
};
#if defined(_WIN32)
constexpr LineEnd line_end = {{'\r', '\n'}, 2};
#else
constexpr LineEnd line_end = {{'\n', '\0'}, 1};
#endif

// Readies the process for a run; called once, first thing, by each
// program's entry point, since it changes what signals do to the whole
// process. A reader that leaves the console's pipe, or a limit on file
// size, becomes a failed write of that stream instead of ending the run;
// a request to end (SIGTERM, SIGINT, SIGHUP) waits for the line being
// written (end_if_asked_to_stop); the standard streams are made binary.
void prepare_process();

// Ends the process by the signal that asked it to stop, if one came since
// prepare_process: the caller has just finished a line on every stream.
// On POSIX hosts the parent sees the same death by that signal as without
// the wait; Windows' C runtime ends a raised SIGINT with status 3.
void end_if_asked_to_stop();

// Opens `name` for writing, creating it if needed, and only then empties
// it: when it cannot be written at all (it cannot be opened, it is the file
// standard output or standard error goes to, a file-size limit of 0) an
// older file is left as it was. While another run of these programs has
// the file open, waits until that run has closed it, where the host and
// the file system have locks (not under WASI). The descriptor is above the
// standard streams. Sets fd.
int create_results_file(const char* name, int& fd);

// Cuts a regular file that create_results_file emptied back to `length`
// bytes (the end of its last whole line); anything else is left alone.
int cut_results_file(int fd, std::uint64_t length);

// Writes all `length` bytes, waiting while the descriptor would block; a
// descriptor that keeps refusing although it reports room (about a second)
// fails with that refusal. A reader gone from a pipe is EPIPE on every host.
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
