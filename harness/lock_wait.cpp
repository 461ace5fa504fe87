#include "lock_wait.hpp"

#include <cerrno>

#include "platform.hpp"
#include "results_file_errors.hpp"

namespace platform {

namespace {

// Whether the file system has locks is decided once, by the first attempt
// of the run: a lock that worked and then fails (ENOLCK from a lock server
// out of room, say) would otherwise let this run write while another
// still holds the file.
bool locks_seen = false;

// Counted in pauses, not read from a clock: a loaded machine only makes
// the wait longer, never shorter.
constexpr int pauses_per_second = 100;
constexpr int pauses_before_giving_up = lock_wait_seconds * pauses_per_second;

// The line that says the run waits, handed to standard error only as fast
// as it takes it: a pipe that nobody reads, or a paused terminal, must not
// hold the run before or during the wait, whose bound runs meanwhile. What
// standard error has not taken by the end of the wait is dropped.
class WaitingLine {
 public:
  WaitingLine(int fd, const char* name, ProgramName program) {
    char holder[max_lock_holder];
    describe_lock_holder(fd, holder, sizeof holder);
    length_ = waiting_line(line_, program, name, holder);
  }
  // Offers what is left of the line; true when that took about a pause,
  // which then counts as one.
  bool offer() {
    if (sent_ == length_) return false;
    std::size_t written = 0;
    bool waited = false;
    const int error = write_briefly(diagnostics, line_ + sent_, length_ - sent_, written, waited);
    sent_ += written;
    // Standard error cannot take it at all (closed, a reader gone): the
    // wait goes on without it.
    if (error != 0) sent_ = length_;
    return waited;
  }

 private:
  char line_[max_failure_line];
  std::size_t length_ = 0;
  std::size_t sent_ = 0;
};

}  // namespace

// Runs last milliseconds, so a second one that meets the lock waits rather
// than fails on a matter of timing. Any holder counts, not only these
// programs (`flock 1.txt ...`, a reader's shared lock); one held up for
// good (stopped, or writing to a paused terminal) would hold the run for
// ever, hence the bound, counted afresh while the holder's file changes.
int wait_for_lock(int fd, const char* name, ProgramName program) {
  LockAttempt attempt = LockAttempt::taken;
  if (const int error = try_lock(fd, attempt)) return error;
  if (attempt == LockAttempt::no_locks_here && !locks_seen) return 0;
  if (attempt == LockAttempt::no_locks_here) return ENOLCK;
  locks_seen = true;
  if (attempt == LockAttempt::taken) return 0;
  WaitingLine line(fd, name, program);
  bool waited = line.offer();
  std::uint64_t size = 0;
  if (const int error = file_size(fd, size)) return error;
  int unchanged = 0;
  while (unchanged < pauses_before_giving_up) {
    if (!waited) pause_briefly();
    end_if_asked_to_stop();
    if (const int error = try_lock(fd, attempt)) return error;
    if (attempt == LockAttempt::no_locks_here) return ENOLCK;
    if (attempt == LockAttempt::taken) return 0;
    std::uint64_t now = 0;
    if (const int error = file_size(fd, now)) return error;
    if (now != size) {
      size = now;
      unchanged = 0;
    } else {
      ++unchanged;
    }
    waited = line.offer();
  }
  return error_in_use_by_another_program;
}

}  // namespace platform
