// Writing, cutting back and closing, the same wherever descriptors are
// POSIX ones (platform_posix.cpp, platform_wasi.cpp): both hosts have
// write, poll, ftruncate and close with the same meaning.

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform.hpp"
#include "platform_posix_files.hpp"

namespace platform {

namespace {

int wait_until_writable(int fd) {
  struct pollfd ready = {fd, POLLOUT, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

void pause_briefly() { ::poll(nullptr, 0, 10); }

// Writes refused as "would block" right after poll said there was room: a
// descriptor that contradicts itself so long (about a second) will not
// take the line, and the write fails instead of spinning for ever.
constexpr int max_refusals_when_ready = 100;

// What follows a first write that did not take everything: `written` is
// its result. Kept out of line, so that write_all stays small.
#if defined(__GNUC__)
__attribute__((noinline, cold))
#endif
int finish_writing(int fd, const char* data, std::size_t length, ssize_t written) {
  bool polled = false;
  int refusals_when_ready = 0;
  for (;;) {
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
      if (length == 0) return 0;
      polled = false;
      refusals_when_ready = 0;
    } else if (written == 0) {
      return EIO;  // no progress and no reason: never loop on it
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A non-blocking descriptor whose reader is slow: wait, do not spin.
      const int refused = errno;
      if (polled) {
        if (++refusals_when_ready == max_refusals_when_ready) return refused;
        pause_briefly();
      }
      if (const int error = wait_until_writable(fd)) return error;
      polled = true;
    } else if (errno != EINTR) {
      return errno;
    }
    written = ::write(fd, data, length);
  }
}

}  // namespace

// Almost every line goes in one write; kept this small, that write is
// inlined where the line is flushed when the build optimises at link time.
int write_all(int fd, const char* data, std::size_t length) {
  if (length == 0) return 0;
  const ssize_t written = ::write(fd, data, length);
  if (written == static_cast<ssize_t>(length)) return 0;
  return finish_writing(fd, data, length, written);
}

int truncate_file(int fd, std::uint64_t length) {
  while (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int cut_results_file(int fd, std::uint64_t length) {
  struct stat file;
  if (::fstat(fd, &file) != 0) return errno;
  return S_ISREG(file.st_mode) ? truncate_file(fd, length) : 0;
}

int close_file(int fd) {
  // Never retried: Linux frees the descriptor even when close reports
  // EINTR, and a second close could hit another file. Whether the data
  // reached the file is then unknown, so EINTR is reported, not success.
  return ::close(fd) == 0 ? 0 : errno;
}

}  // namespace platform
