#include "lock_wait.hpp"

#include "platform.hpp"
#include "results_file_errors.hpp"

namespace platform {

namespace {

// Counted in pauses, not read from a clock: a loaded machine only makes
// the wait longer, never shorter.
constexpr int pauses_per_second = 100;
constexpr int pauses_before_giving_up = lock_wait_seconds * pauses_per_second;

void say_waiting(int fd, const char* name, ProgramName program) {
  char holder[64];
  describe_lock_holder(fd, holder, sizeof holder);
  char line[max_failure_line];
  const std::size_t length = waiting_line(line, program, name, holder);
  write_all(diagnostics, line, length);
}

}  // namespace

// Runs last milliseconds, so a second one that meets the lock waits rather
// than fails on a matter of timing. Any holder counts, not only these
// programs (`flock 1.txt ...`, a reader's shared lock); one held up for
// good (stopped, or writing to a paused terminal) would hold the run for
// ever, hence the bound, counted afresh while the holder's file changes.
int wait_for_lock(int fd, const char* name, ProgramName program) {
  LockAttempt attempt = LockAttempt::taken;
  if (const int error = try_lock(fd, attempt)) return error;
  if (attempt != LockAttempt::held_elsewhere) return 0;
  say_waiting(fd, name, program);
  std::uint64_t size = 0;
  if (const int error = file_size(fd, size)) return error;
  int unchanged = 0;
  while (unchanged < pauses_before_giving_up) {
    pause_briefly();
    end_if_asked_to_stop();
    if (const int error = try_lock(fd, attempt)) return error;
    if (attempt != LockAttempt::held_elsewhere) return 0;
    std::uint64_t now = 0;
    if (const int error = file_size(fd, now)) return error;
    if (now != size) {
      size = now;
      unchanged = 0;
    } else {
      ++unchanged;
    }
  }
  return error_in_use_by_another_program;
}

}  // namespace platform
