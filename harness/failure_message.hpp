#pragma once

#include <cstddef>

// The name a message starts with: the last component of how the program was
// started (argv[0]), without a Windows ".exe"; "slopes" when there is none.
//   "/usr/bin/rk4"           -> "rk4"
//   "C:\\bin\\heun.EXE"      -> "heun"
struct ProgramName {
  const char* text;
  std::size_t length;
};
ProgramName program_name(const char* invoked_as);

constexpr std::size_t max_failure_line = 512;

// "rk4: cannot write 1.txt: No space left on device" and the host's
// line end, always whole: a name too long for the line is shortened, never
// the reason. `action` and `target` are the streams' own short words; a
// `note`, if given, follows the reason after "; " ("1.txt ends in a cut
// row"). Writes at most max_failure_line bytes to line; returns how many.
std::size_t failure_line(char* line, ProgramName program, const char* action,
                         const char* target, const char* reason, const char* note = nullptr);

// "rk4: waiting for another program using 1.txt (flock, pid 4242)",
// the parenthesis only where `holder` says who it is, and the line end;
// bounded and shortened like failure_line.
std::size_t waiting_line(char* line, ProgramName program, const char* target, const char* holder);

// "rk4: no lock on 1.txt: this build cannot take one; another run writing
// it at the same time would mix their rows" and the line end, for a build
// whose host has no locks; bounded and shortened like failure_line.
std::size_t no_lock_line(char* line, ProgramName program, const char* target);

// The words for an error of the streams: the C library's for an errno value.
const char* failure_reason(int error);
