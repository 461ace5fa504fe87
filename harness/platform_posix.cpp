#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform.hpp"
#include "platform_posix_files.hpp"

// On a 32-bit host the build asks for 64-bit file offsets and times: with
// the old calls an older "1.txt" of 2 GiB or more, or one dated after 2038,
// makes fstat fail with "Value too large for defined data type".
static_assert(sizeof(off_t) >= 8, "build with -D_FILE_OFFSET_BITS=64");
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
static_assert(sizeof(time_t) >= 8, "build with -D_TIME_BITS=64");
#endif

namespace platform {

namespace {

volatile std::sig_atomic_t stop_signal = 0;

void remember_stop(int signal) { stop_signal = signal; }

}  // namespace

void prepare_process() {
  // Both signals would end the run at the first write that meets them, with
  // "1.txt" cut short and nothing said; ignored, they come back as EPIPE and
  // EFBIG from that write.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // A request to end, pending when a write to a regular file crosses a page,
  // stops that write there and ends the process with a row cut in two. So
  // the handler only notes it, and the run ends by it after the line.
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction before;
    // Started with it ignored (nohup), the program keeps ignoring it.
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    struct sigaction note = {};
    note.sa_handler = remember_stop;
    ::sigemptyset(&note.sa_mask);
    // The handler runs once: a second request, should a line never finish
    // (a reader that stopped reading), ends the process at once.
    note.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &note, nullptr);
  }
}

void end_if_asked_to_stop() {
  const int signal = stop_signal;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

namespace {

int open_for_writing(const char* name, int& fd) {
  for (;;) {
    const int opened = ::open(name, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
    if (opened >= 0) {
      fd = opened;
      return 0;
    }
    if (errno != EINTR) return errno;
    // Opening a FIFO waits for a reader; nothing is written yet.
    end_if_asked_to_stop();
  }
}

// A descriptor below 3 would be taken for a standard stream that is closed
// now: the console text, or a message for stderr, would land in the file.
// On failure fd is closed.
int move_above_standard_streams(int& fd) {
  if (fd > diagnostics) return 0;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, diagnostics + 1);
  // Linux says EINVAL when the descriptor limit is below the lowest number
  // asked for (`ulimit -n 3`): for the user that is too many open files.
  const int error = moved >= 0 ? 0 : errno == EINVAL ? EMFILE : errno;
  ::close(fd);
  fd = moved;
  return error;
}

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

// Whether the results file, fd once it is open (-1 before), is the file a
// standard stream goes to: 0 when it is not, `same` when it is, or the
// error that kept the question open, which refuses the file as surely: a
// check that cannot be made must not let rows and text mix. Only a closed
// stream (EBADF) has no file at all. The null device keeps nothing to mix
// (`ln -s /dev/null 1.txt` with `>/dev/null` discards both, as asked); any
// other device, a terminal say, would show rows amid the stream's text.
int compare_with_stream(int stream, const struct stat& file, int fd, int same) {
  struct stat theirs;
  if (::fstat(stream, &theirs) != 0) return errno == EBADF ? 0 : errno;
  if (is_null_device(file)) return 0;
  if (theirs.st_dev == file.st_dev && theirs.st_ino == file.st_ino) return same;
  if (fd < 0 || !S_ISCHR(theirs.st_mode) || !S_ISCHR(file.st_mode)) return 0;
  if (!::isatty(stream) || !::isatty(fd)) return 0;
  bool one = true;
  if (const int error = same_terminal(stream, fd, one)) return error;
  return one ? same : 0;
}

int compare_with_standard_streams(const struct stat& file, int fd) {
  if (const int error = compare_with_stream(console, file, fd, error_same_file_as_console)) {
    return error;
  }
  return compare_with_stream(diagnostics, file, fd, error_same_file_as_diagnostics);
}

// Two runs in one directory would write one file at two offsets, each
// believing it whole. A run waits for the other to close the file, so that
// the result is that of one run after the other; the lock goes with the
// descriptor, so a run that dies frees it too. A file system without locks
// (some FUSE and network mounts) still takes the rows: losing every run
// there would be worse than the rare overlap the lock guards against.
int wait_for_other_runs(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == ENOLCK || errno == EOPNOTSUPP) return 0;
    if (errno != EINTR) return errno;
    end_if_asked_to_stop();
  }
  return 0;
}

// A file-size limit of 0 lets no row in: the older file is left as it was.
int check_size_limit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return errno;
  return limit.rlim_cur == 0 ? EFBIG : 0;
}

// A device or a pipe has nothing to empty (and refuses ftruncate), and no
// other run can have written into it at an offset of its own.
int ready_for_rows(int fd) {
  struct stat file;
  if (::fstat(fd, &file) != 0) return errno;
  if (const int error = compare_with_standard_streams(file, fd)) return error;
  if (!S_ISREG(file.st_mode)) return 0;
  if (const int error = wait_for_other_runs(fd)) return error;
  if (const int error = check_size_limit()) return error;
  return truncate_file(fd, 0);
}

}  // namespace

int create_results_file(const char* name, int& fd) {
  // Asked by name before opening too: when "1.txt" leads to a pipe or FIFO
  // on standard output (a link to /dev/stdout) whose reader has left,
  // opening it would wait for a reader for ever. When stat fails, opening
  // fails too or the descriptor's answer below decides.
  struct stat named;
  if (::stat(name, &named) == 0) {
    if (const int error = compare_with_standard_streams(named, -1)) return error;
  }
  int opened = -1;
  if (const int error = open_for_writing(name, opened)) return error;
  if (const int error = move_above_standard_streams(opened)) return error;
  if (const int error = ready_for_rows(opened)) {
    ::close(opened);
    return error;
  }
  fd = opened;
  return 0;
}

int check_console() {
  // Every close runs the file system's flush, which is where NFS, FUSE and
  // quotas report what writes did not: closing a copy asks that of
  // standard output while leaving it open.
  const int copy = ::fcntl(console, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno == EMFILE || errno == ENFILE ? 0 : errno;
  return close_file(copy);
}

}  // namespace platform
