// FILE_ID_INFO: Windows 8 and later.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0602
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform.hpp"

// The Windows C runtime's descriptors, all in binary mode: this code writes
// every CR LF itself (line_end), so the bytes are the same whatever the
// runtime's default text mode, and a short write counts the caller's bytes.

namespace platform {

void prepare_process() {
  // There is no SIGPIPE or SIGXFSZ here: a gone reader or a full disk is a
  // failed write already.
  _setmode(console, _O_BINARY);
  _setmode(diagnostics, _O_BINARY);
}

namespace {

// A descriptor below 3 would be taken for a standard stream that is closed
// now: the console text, or a message for stderr, would land in the file.
// _dup takes the lowest free descriptor, so the low copies are held until
// one lands above them.
int move_above_standard_streams(int fd) {
  int held[3];
  int count = 0;
  while (fd >= 0 && fd <= diagnostics) {
    held[count++] = fd;
    fd = _dup(fd);
  }
  const int error = errno;
  for (int i = 0; i < count; ++i) _close(held[i]);
  errno = error;
  return fd;
}

// Two handles on one file have the same volume and file identity. The
// FileIdInfo query also answers for a standard handle that wine made from a
// Unix descriptor, where GetFileInformationByHandle fails; wine then gives
// the volume as 0, unknown, and the identity alone has to decide. Two files
// with one inode number on two of wine's drives would then be refused as
// one: loudly, and never mixed.
bool same_file(HANDLE a, HANDLE b) {
  FILE_ID_INFO first, second;
  if (!GetFileInformationByHandleEx(a, FileIdInfo, &first, sizeof first) ||
      !GetFileInformationByHandleEx(b, FileIdInfo, &second, sizeof second)) {
    return false;
  }
  const bool volume_unknown = first.VolumeSerialNumber == 0 || second.VolumeSerialNumber == 0;
  return (volume_unknown || first.VolumeSerialNumber == second.VolumeSerialNumber) &&
         std::memcmp(&first.FileId, &second.FileId, sizeof first.FileId) == 0;
}

// The runtime has no errno for a pipe whose reader has gone (Windows says
// ERROR_NO_DATA, wine ERROR_PIPE_NOT_CONNECTED) and calls it EINVAL; only
// the system's own code tells it from a real EINVAL.
bool reader_gone(unsigned long system_error) {
  return system_error == ERROR_NO_DATA || system_error == ERROR_PIPE_NOT_CONNECTED ||
         system_error == ERROR_BROKEN_PIPE;
}

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

int create_results_file(const char* name, int& fd) {
  const int opened = move_above_standard_streams(
      _open(name, _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE));
  if (opened < 0) return errno;
  const HANDLE file = handle_of(opened);
  int error = 0;
  if (same_file(file, handle_of(console))) {
    error = error_same_file_as_console;
  } else if (GetFileType(file) == FILE_TYPE_DISK && _chsize(opened, 0) != 0) {
    error = errno;  // only a disk file has anything to empty
  }
  if (error != 0) {
    _close(opened);
    return error;
  }
  fd = opened;
  return 0;
}

int write_all(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const unsigned part = length < 0x40000000u ? static_cast<unsigned>(length) : 0x40000000u;
    const int written = _write(fd, data, part);
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
    } else if (written == 0) {
      return EIO;  // no progress and no reason: never loop on it
    } else if (errno == EINVAL && reader_gone(_doserrno)) {
      return EPIPE;
    } else {
      return errno;
    }
  }
  return 0;
}

int close_file(int fd) { return _close(fd) == 0 ? 0 : errno; }

int check_console() {
  const int copy = _dup(console);
  if (copy < 0) return errno;
  return close_file(copy);
}

}  // namespace platform
