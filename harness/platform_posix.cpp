#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform.hpp"

namespace platform {

void prepare_process() {
  // Both signals would end the run at the first write that meets them, with
  // "1.txt" cut short and nothing said; ignored, they come back as EPIPE and
  // EFBIG from that write.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

namespace {

int open_for_writing(const char* name) {
  int fd;
  do {
    fd = ::open(name, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// A descriptor below 3 would be taken for a standard stream that is closed
// now: the console text, or a message for stderr, would land in the file.
int move_above_standard_streams(int fd) {
  if (fd < 0 || fd > diagnostics) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, diagnostics + 1);
  // Linux says EINVAL when the descriptor limit is below the lowest number
  // asked for (`ulimit -n 3`): for the user that is too many open files.
  const int error = moved < 0 && errno == EINVAL ? EMFILE : errno;
  ::close(fd);
  errno = error;
  return moved;
}

bool is_null_device(const struct stat& file) {
  struct stat null;
  return S_ISCHR(file.st_mode) && ::stat("/dev/null", &null) == 0 && file.st_rdev == null.st_rdev;
}

// Rows and console text in one file, pipe or terminal would mix. The null
// device keeps nothing to mix (`ln -s /dev/null 1.txt` with `>/dev/null`
// discards both, as asked), so it may take both streams.
bool is_console_file(const struct stat& file) {
  struct stat out;
  return ::fstat(console, &out) == 0 && out.st_dev == file.st_dev && out.st_ino == file.st_ino &&
         !is_null_device(file);
}

int empty(int fd, const struct stat& file) {
  // A device or a pipe has nothing to empty (and refuses ftruncate).
  if (!S_ISREG(file.st_mode)) return 0;
  while (::ftruncate(fd, 0) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int wait_until_writable(int fd) {
  struct pollfd ready = {fd, POLLOUT, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

int create_results_file(const char* name, int& fd) {
  // Asked before opening too: when "1.txt" leads to a pipe or FIFO on
  // standard output (a link to /dev/stdout) whose reader has left, opening
  // it would wait for a reader for ever.
  struct stat named;
  if (::stat(name, &named) == 0 && is_console_file(named)) return error_same_file_as_console;
  const int opened = move_above_standard_streams(open_for_writing(name));
  if (opened < 0) return errno;
  struct stat file;
  int error = ::fstat(opened, &file) != 0 ? errno : 0;
  if (error == 0 && is_console_file(file)) error = error_same_file_as_console;
  if (error == 0) error = empty(opened, file);
  if (error != 0) {
    ::close(opened);
    return error;
  }
  fd = opened;
  return 0;
}

namespace {

// What follows a first write that did not take everything: `written` is
// its result. Kept out of line, so that write_all stays small.
#if defined(__GNUC__)
__attribute__((noinline, cold))
#endif
int finish_writing(int fd, const char* data, std::size_t length, ssize_t written) {
  for (;;) {
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
      if (length == 0) return 0;
    } else if (written == 0) {
      return EIO;  // no progress and no reason: never loop on it
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A non-blocking descriptor whose reader is slow: wait, do not spin.
      if (const int error = wait_until_writable(fd)) return error;
    } else if (errno != EINTR) {
      return errno;
    }
    written = ::write(fd, data, length);
  }
}

}  // namespace

// Almost every line goes in one write; kept this small, that write is
// inlined where the line is flushed.
int write_all(int fd, const char* data, std::size_t length) {
  if (length == 0) return 0;
  const ssize_t written = ::write(fd, data, length);
  if (written == static_cast<ssize_t>(length)) return 0;
  return finish_writing(fd, data, length, written);
}

int close_file(int fd) {
  // Never retried: Linux frees the descriptor even when close reports
  // EINTR, and a second close could hit another file. Whether the data
  // reached the file is then unknown, so EINTR is reported, not success.
  return ::close(fd) == 0 ? 0 : errno;
}

int check_console() {
  // Every close runs the file system's flush, which is where NFS, FUSE and
  // quotas report what writes did not: closing a copy asks that of
  // standard output while leaving it open.
  // With no descriptor left for the copy there is nothing to ask: the
  // writes went through, and a missing check is not a failed write.
  const int copy = ::fcntl(console, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno == EMFILE || errno == ENFILE ? 0 : errno;
  return close_file(copy);
}

}  // namespace platform
