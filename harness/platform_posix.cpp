// What Linux and the BSDs do beyond the POSIX core (platform_posix_core.cpp):
// signals, copies of descriptors and limits, which WASI lacks.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform.hpp"
#include "platform_posix_host.hpp"
#include "stop_request.hpp"

// On a 32-bit host the build asks for 64-bit file offsets and times: with
// the old calls an older "1.txt" of 2 GiB or more, or one dated after 2038,
// makes fstat fail with "Value too large for defined data type".
static_assert(sizeof(off_t) >= 8, "build with -D_FILE_OFFSET_BITS=64");
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
static_assert(sizeof(time_t) >= 8, "build with -D_TIME_BITS=64");
#endif

namespace platform {

namespace {

// A request to end, pending when a write to a regular file crosses a page,
// would stop that write there and end the process with a row cut in two.
// So the handler only notes it, and the run ends by it after the line.
// Without SA_RESTART a write blocked on a reader that stopped reading
// returns at the request, so that the run ends all the same.
bool install_stop_handler(int signal) {
  struct sigaction before;
  if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) return false;
  struct sigaction note = {};
  note.sa_handler = note_stop_request;
  ::sigemptyset(&note.sa_mask);
  note.sa_flags = 0;
  return ::sigaction(signal, &note, nullptr) == 0;
}

}  // namespace

void prepare_process() {
  // Both signals would end the run at the first write that meets them, with
  // "1.txt" cut short and nothing said; ignored, they come back as EPIPE and
  // EFBIG from that write.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  take_stop_requests(install_stop_handler);
}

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

int check_size_limit() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return errno;
  return limit.rlim_cur == 0 ? EFBIG : 0;
}

int check_console() {
  // Every close runs the file system's flush, which is where NFS, FUSE and
  // quotas report what writes did not: closing a copy asks that of
  // standard output while leaving it open. A terminal, a pipe or a socket
  // has no such flush: its writes said all there was.
  if (!console_may_keep_a_file()) return 0;
  const int copy = ::fcntl(console, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno == EMFILE || errno == ENFILE ? 0 : errno;
  return close_file(copy);
}

}  // namespace platform
