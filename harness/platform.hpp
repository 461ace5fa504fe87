#pragma once
// The few system services the result streams use, with one implementation
// per host family (platform_posix.cpp, platform_windows.cpp) that the build
// chooses. Descriptors are the C runtime's; an error is an errno value or
// one of the codes below, and 0 means none.

#include <cstddef>

namespace platform {

constexpr int console = 1;      // standard output
constexpr int diagnostics = 2;  // standard error

// Not an errno value: the results file is the very file standard output
// goes to (`oneslope > 1.txt`), so rows and console text would mix.
constexpr int error_same_file_as_console = -1;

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

// Readies the process for the run: a reader that leaves the console's pipe,
// or a limit on file size, becomes a failed write of that stream instead of
// ending the run; the standard streams are made binary.
void prepare_process();

// Opens `name` for writing, creating it if needed, and only then empties
// it: on failure an older file is left as it was. The descriptor is above
// the standard streams and is never standard output's own file. Returns 0
// and sets fd, or the error.
int create_results_file(const char* name, int& fd);

// Writes all `length` bytes, waiting while the descriptor would block.
// Returns 0 or the error; a reader gone from a pipe is EPIPE on every host.
int write_all(int fd, const char* data, std::size_t length);

// Closes fd once; 0, or the error that the system reported, which may be
// the first word of a failure that writes did not show (NFS, quotas).
int close_file(int fd);

// The error that closing standard output would report, found without
// closing it; 0 when there is none.
int check_console();

}  // namespace platform
