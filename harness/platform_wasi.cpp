// The system services under WASI (a wasm32 program run by node's node:wasi
// or a WASI layer in a browser). WASI has no signals, no resource limits and
// no dup: a reader that left a pipe already comes back as EPIPE from the
// write, and standard output cannot be asked for a late error (see
// check_console).

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform.hpp"

namespace platform {

// Nothing to ready: no signal can end the run at a write, and the streams
// are binary already.
void prepare_process() {}

namespace {

int open_for_writing(const char* name) {
  int fd;
  do {
    fd = ::open(name, O_WRONLY | O_CREAT, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Rows and console text in one file would mix. No device is reachable from
// the preopened directory (WASI follows no link out of it), so a same file
// is always one that keeps what is written.
bool is_console_file(const struct stat& file) {
  struct stat out;
  return ::fstat(console, &out) == 0 && out.st_dev == file.st_dev && out.st_ino == file.st_ino;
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
  // The host numbers the standard streams 0 to 2 and its preopened
  // directories from 3, so a file opened here is always above them.
  struct stat named;
  if (::stat(name, &named) == 0 && is_console_file(named)) return error_same_file_as_console;
  const int opened = open_for_writing(name);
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

int write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
    } else if (written == 0) {
      return EIO;  // no progress and no reason: never loop on it
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (const int error = wait_until_writable(fd)) return error;
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

int close_file(int fd) { return ::close(fd) == 0 ? 0 : errno; }

int check_console() {
  // Elsewhere a copy of standard output is closed to hear an error that
  // the file system keeps for the close (NFS, quotas). WASI has no dup, and
  // closing standard output itself would lose the stream, so a failure
  // that only a close would report goes unseen here; every failed write is
  // still reported.
  return 0;
}

}  // namespace platform
