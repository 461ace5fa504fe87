#pragma once
// The results file's lock, as the hosts with locks (POSIX, Windows) take
// it: lock_wait.cpp holds the wait they share, each host the calls below.

#include <cstddef>
#include <cstdint>

#include "failure_message.hpp"

namespace platform {

// Takes the lock of the regular file open on fd. Where another program
// holds it, says so on standard error as far as that takes the line
// without waiting, and waits for the lock meanwhile, ending the
// process at a request to end, and gives up with
// error_in_use_by_another_program once the file has not changed for
// lock_wait_seconds. A file system without locks (some FUSE and network
// mounts), found so by the run's first attempt, still takes the rows: 0.
// Locks that fail after working are ENOLCK.
int wait_for_lock(int fd, const char* name, ProgramName program);

// --- what each host provides ---

enum class LockAttempt { taken, held_elsewhere, no_locks_here };

// Tries for the exclusive lock once, without waiting.
int try_lock(int fd, LockAttempt& attempt);

// Who holds the lock, for a person ("flock, pid 4242"), or "" where the
// system cannot tell; at most `size` bytes with the terminating zero.
void describe_lock_holder(int fd, char* text, std::size_t size);
// Room for a name of 15 control bytes, each shown in four, and a pid.
constexpr std::size_t max_lock_holder = 96;

// Writes what the descriptor takes of `length` bytes within about a pause,
// however it is set up: `written` says how many, `waited` whether that
// took about a pause. An error only where the descriptor refuses for good.
int write_briefly(int fd, const char* data, std::size_t length, std::size_t& written,
                  bool& waited);

int file_size(int fd, std::uint64_t& size);

// About a hundredth of a second; a signal may cut it short.
void pause_briefly();

}  // namespace platform
