#pragma once
// What platform_posix_core.cpp asks of each host built on it; defined by
// platform_posix.cpp and platform_wasi.cpp.

#include "failure_message.hpp"

namespace platform {

// A descriptor below 3 would be taken for a standard stream that is closed
// now: the console text, or a message for stderr, would land in the file.
// Moves it above them; on failure fd is closed.
int move_above_standard_streams(int& fd);

// Takes the lock of the regular file open on fd, as lock_wait.hpp says;
// where the host has no locks, nothing.
int wait_for_lock(int fd, const char* name, ProgramName program);

// EFBIG when a limit on file size lets no byte in: the older file is then
// left as it was rather than emptied for nothing.
int check_size_limit();

// Defined by the core for the hosts: whether standard output may be a file
// whose file system reports a failed write only at close (a regular file, a
// block device), as fstat said of it once; a stream that fstat could not
// ask counts as one, a closed one does not.
bool console_may_keep_a_file();

}  // namespace platform
