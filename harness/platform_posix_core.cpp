// The results file and the writes wherever descriptors are POSIX ones:
// Linux and the BSDs (platform_posix.cpp) and WASI (platform_wasi.cpp) open,
// compare, empty, write and close the same way; each host file holds what
// differs (platform_posix_host.hpp).

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "lock_wait.hpp"
#include "platform.hpp"
#include "platform_posix_host.hpp"
#include "results_file_errors.hpp"
#include "stop_request.hpp"

namespace platform {

namespace {

// Opened without waiting: a FIFO in place of the file would wait for a
// reader for ever, and a terminal for a carrier. The flag stays: the only
// files that take rows, a regular file and the null device
// (may_take_rows), always have room, so no write of theirs would wait, and
// should one say "would block" all the same, write_all waits for room.
// WASI reaches no FIFO or terminal from its directory (one shows there as a
// file of unknown type, refused by name before opening): it opens the
// plain way.
#if defined(__wasi__)
constexpr int without_waiting = 0;
#else
constexpr int without_waiting = O_NONBLOCK;
#endif

int open_for_writing(const char* name, int& fd) {
  for (;;) {
    const int opened =
        ::open(name, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | without_waiting, 0666);
    if (opened >= 0) {
      fd = opened;
      return 0;
    }
    // Opened without waiting for a reader, a FIFO without one says ENXIO,
    // as a socket does: neither is a regular file.
    if (errno == ENXIO) return error_not_a_regular_file;
    if (errno != EINTR) return errno;
    end_if_asked_to_stop();
  }
}

bool is_same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Under WASI no device is reachable from the preopened directory (it
// follows no link out of it), so only the first test below ever decides.
bool is_null_device(const struct stat& file) {
  struct stat null;
  return S_ISCHR(file.st_mode) && ::stat("/dev/null", &null) == 0 && file.st_rdev == null.st_rdev;
}

// /dev/tty and /dev/pts/3 can be one terminal under two device numbers:
// Linux tells the terminal behind a descriptor. Elsewhere two terminals are
// taken for one, which refuses rather than mixes.
int same_terminal(int a, int b, bool& same) {
#ifdef TIOCGDEV
  unsigned int first = 0, second = 0;
  if (::ioctl(a, TIOCGDEV, &first) != 0 || ::ioctl(b, TIOCGDEV, &second) != 0) return errno;
  same = first == second;
#else
  (void)a;
  (void)b;
  same = true;
#endif
  return 0;
}

// What fstat said of a standard stream, asked once a process: the file
// before opening and the one opened are both held against it, every round
// of create_results_file, and the run never moves another file onto the
// descriptors 1 and 2.
struct StreamFile {
  int error = -1;  // -1 until asked; then 0, or fstat's errno
  struct stat file;
};

const StreamFile& asked(int stream, StreamFile& known) {
  if (known.error < 0) known.error = ::fstat(stream, &known.file) == 0 ? 0 : errno;
  return known;
}

struct StandardStreamFiles {
  StreamFile console, diagnostics;
};

StandardStreamFiles standard_streams;

// Whether the results file, fd once it is open (-1 before), is the file
// standard stream `stream` goes to. Returns 0 when it is not, `same` when
// it is, or the errno value that kept the question open, which refuses the
// file as surely: a check that cannot be made must not let rows and text
// mix. Only a closed stream (EBADF) has no file at all. The null device
// keeps nothing to mix (`ln -s /dev/null 1.txt` with `>/dev/null` discards
// both, as asked); any other device, a terminal say, would show rows amid
// the stream's text. Two devices that are not terminals are not asked which
// terminal they are: they would answer "Inappropriate ioctl for device".
int compare_with_stream(int stream, StreamFile& known, const struct stat& file, int fd, int same) {
  const StreamFile& stream_file = asked(stream, known);
  if (stream_file.error != 0) return stream_file.error == EBADF ? 0 : stream_file.error;
  const struct stat& theirs = stream_file.file;
  if (is_null_device(file)) return 0;
  if (is_same_file(theirs, file)) return same;
  if (fd < 0 || !S_ISCHR(theirs.st_mode) || !S_ISCHR(file.st_mode)) return 0;
  if (!::isatty(stream) || !::isatty(fd)) return 0;
  bool one = true;
  if (const int error = same_terminal(stream, fd, one)) return error;
  return one ? same : 0;
}

int compare_with_standard_streams(StandardStreamFiles& streams, const struct stat& file, int fd) {
  if (const int error =
          compare_with_stream(console, streams.console, file, fd, error_same_file_as_console)) {
    return error;
  }
  return compare_with_stream(diagnostics, streams.diagnostics, file, fd,
                             error_same_file_as_diagnostics);
}

// Rows go only to a regular file, which the lock, the check of its name
// and the emptying keep whole; the null device keeps nothing, so it may
// take them too. A FIFO, a socket or any other device keeps no file for
// the reader, takes no lock, and could show two runs' rows mixed.
bool may_take_rows(const struct stat& file) {
  return S_ISREG(file.st_mode) || is_null_device(file);
}

// Opens the file and checks it against the standard streams; nothing is
// emptied yet. On failure nothing stays open.
int open_results_file(const char* name, int& fd, struct stat& file) {
  StandardStreamFiles& streams = standard_streams;
  // Asked by name before opening too: when "1.txt" leads to a pipe or FIFO
  // on standard output (a link to /dev/stdout) whose reader has left,
  // opening it would wait for a reader for ever. When stat fails, opening
  // fails too or the descriptor's answer below decides.
  // A FIFO, a socket, a block device or a file of a type unknown is
  // refused before it is opened; a terminal is only known for the one
  // standard output goes to once it is open (same_terminal), and a
  // directory says so when opened.
  struct stat named;
  if (::stat(name, &named) == 0) {
    if (const int error = compare_with_standard_streams(streams, named, -1)) return error;
    if (!S_ISREG(named.st_mode) && !S_ISCHR(named.st_mode) && !S_ISDIR(named.st_mode)) {
      return error_not_a_regular_file;
    }
  }
  int opened = -1;
  if (const int error = open_for_writing(name, opened)) return error;
  if (const int error = move_above_standard_streams(opened)) return error;
  int error = ::fstat(opened, &file) == 0 ? 0 : errno;
  if (error == 0) error = compare_with_standard_streams(streams, file, opened);
  if (error == 0 && !may_take_rows(file)) error = error_not_a_regular_file;
  if (error != 0) {
    ::close(opened);
    return error;
  }
  fd = opened;
  return 0;
}

// Whether `name` still leads to `file`: while the run waited for the lock,
// another program may have renamed the file (to keep it), removed it or put
// another in its place.
int check_still_named(const char* name, const struct stat& file, bool& named) {
  struct stat now;
  if (::stat(name, &now) != 0) {
    if (errno != ENOENT) return errno;
    named = false;
    return 0;
  }
  named = is_same_file(now, file);
  return 0;
}

// Takes the lock, waiting for another holder, and then empties the file.
// Only a regular file has another run's rows in it, or an older text to
// keep until the first row (ResultStreams cuts it then). Sets `named`
// false when the file open on fd is no longer the one `name` leads to,
// leaving it untouched.
int lock_and_check(const char* name, ProgramName program, int fd, const struct stat& file,
                   bool& named) {
  named = true;
  if (!S_ISREG(file.st_mode)) return 0;
  if (const int error = wait_for_lock(fd, name, program)) return error;
  if (const int error = check_still_named(name, file, named)) return error;
  if (!named) return 0;
  if (const int error = check_size_limit()) return error;
  // A request that came while the file was opened and locked ends the run
  // before its first line, the older file as it was.
  end_if_asked_to_stop();
  return 0;
}

int wait_until_writable(int fd) {
  struct pollfd ready = {fd, POLLOUT, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return errno;
    if (stop_requested()) return EINTR;
  }
  return 0;
}

// After a request to end, a write may only go where there is room now (a
// regular file always has): a reader that stopped reading must not keep
// the process from ending. A request that comes between this test and the
// write still finds that write waiting; the second request ends it.
bool may_write(int fd) {
  if (!stop_requested()) return true;
  struct pollfd ready = {fd, POLLOUT, 0};
  return ::poll(&ready, 1, 0) > 0;
}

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
    if (!may_write(fd)) return EINTR;
    written = ::write(fd, data, length);
  }
}

}  // namespace

void pause_briefly() { ::poll(nullptr, 0, 10); }

bool console_may_keep_a_file() {
  const StreamFile& known = asked(console, standard_streams.console);
  if (known.error != 0) return known.error != EBADF;
  return !S_ISCHR(known.file.st_mode) && !S_ISFIFO(known.file.st_mode) &&
         !S_ISSOCK(known.file.st_mode);
}

int create_results_file(const char* name, ProgramName program, int& fd) {
  for (;;) {
    // Each round follows a file that another program renamed or replaced.
    end_if_asked_to_stop();
    int opened = -1;
    struct stat file;
    if (const int error = open_results_file(name, opened, file)) return error;
    bool named = true;
    const int error = lock_and_check(name, program, opened, file, named);
    if (error == 0 && named) {
      fd = opened;
      return 0;
    }
    ::close(opened);
    if (error != 0) return error;
  }
}

// Only a regular file or the null device takes rows (may_take_rows), and
// the null device, which keeps nothing to cut, refuses with EINVAL: the
// file's type is asked only then.
int cut_back(int fd, std::uint64_t length) {
  while (::ftruncate(fd, static_cast<off_t>(length)) != 0) {
    const int error = errno;
    if (error == EINTR) continue;
    struct stat file;
    if (error == EINVAL && ::fstat(fd, &file) == 0 && !S_ISREG(file.st_mode)) return 0;
    return error;
  }
  return 0;
}

// Almost every line goes in one write; kept this small, that write is
// inlined where the line is flushed when the build optimises at link time.
int write_all(int fd, const char* data, std::size_t length) {
  if (length == 0) return 0;
  if (!may_write(fd)) return EINTR;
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

}  // namespace platform
