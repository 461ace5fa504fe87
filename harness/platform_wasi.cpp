// The system services under WASI (a wasm32 program run by node's node:wasi
// or a WASI layer in a browser). WASI has no signals, no resource limits,
// no locks and no dup: a reader that left a pipe already comes back as
// EPIPE from the write, nothing can ask the run to stop between two lines,
// and standard output cannot be asked for a late error (see check_console).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform.hpp"
#include "platform_posix_files.hpp"

namespace platform {

// Nothing to ready: no signal can end the run at a write, and the streams
// are binary already.
void prepare_process() {}

void end_if_asked_to_stop() {}

namespace {

int open_for_writing(const char* name, int& fd) {
  for (;;) {
    const int opened = ::open(name, O_WRONLY | O_CREAT, 0666);
    if (opened >= 0) {
      fd = opened;
      return 0;
    }
    if (errno != EINTR) return errno;
  }
}

// Whether the results file is the file a standard stream goes to: 0 when it
// is not, `same` when it is, or the error that kept the question open,
// which refuses the file as surely. Only a closed stream has no file. No
// device is reachable from the preopened directory (WASI follows no link out
// of it), so a same file is always one that keeps what is written.
int compare_with_stream(int stream, const struct stat& file, int same) {
  struct stat theirs;
  if (::fstat(stream, &theirs) != 0) return errno == EBADF ? 0 : errno;
  return theirs.st_dev == file.st_dev && theirs.st_ino == file.st_ino ? same : 0;
}

int compare_with_standard_streams(const struct stat& file) {
  if (const int error = compare_with_stream(console, file, error_same_file_as_console)) {
    return error;
  }
  return compare_with_stream(diagnostics, file, error_same_file_as_diagnostics);
}

}  // namespace

int create_results_file(const char* name, int& fd) {
  // The host numbers the standard streams 0 to 2 and its preopened
  // directories from 3, so a file opened here is always above them.
  struct stat named;
  if (::stat(name, &named) == 0) {
    if (const int error = compare_with_standard_streams(named)) return error;
  }
  int opened = -1;
  if (const int error = open_for_writing(name, opened)) return error;
  struct stat file;
  int error = ::fstat(opened, &file) != 0 ? errno : 0;
  if (error == 0) error = compare_with_standard_streams(file);
  // A device or a pipe has nothing to empty (and refuses ftruncate).
  if (error == 0 && S_ISREG(file.st_mode)) error = truncate_file(opened, 0);
  if (error != 0) {
    ::close(opened);
    return error;
  }
  fd = opened;
  return 0;
}

int check_console() {
  // Elsewhere a copy of standard output is closed to hear an error that
  // the file system keeps for the close (NFS, quotas). WASI has no dup, and
  // closing standard output itself would lose the stream, so a failure
  // that only a close would report goes unseen here; every failed write is
  // still reported.
  return 0;
}

}  // namespace platform
