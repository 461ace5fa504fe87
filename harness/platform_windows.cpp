// FILE_ID_INFO: Windows 8 and later.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0602
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "line_end.hpp"
#include "lock_wait.hpp"
#include "platform.hpp"
#include "results_file_errors.hpp"
#include "stop_request.hpp"

// The Windows C runtime's descriptors, all in binary mode: this code writes
// every CR LF itself (line_end), so the bytes are the same whatever the
// runtime's default text mode, and a short write counts the caller's bytes.

namespace platform {

namespace {

// The runtime calls the handler on the thread Windows starts for Ctrl+C,
// having set SIGINT back to its default: a second Ctrl+C ends the process
// at once. A write blocked meanwhile on a reader that stopped reading stays
// blocked until then; a wait for the lock or for the file does not.
bool install_stop_handler(int signal) {
  if (std::signal(signal, note_stop_request) != SIG_IGN) return true;
  std::signal(signal, SIG_IGN);
  return false;
}

// Status of a run that a console control event ended: the one the runtime
// gives a raised SIGINT.
constexpr UINT ended_by_control_event = 3;

// Called before the runtime's own handler (the last one added is the first
// asked). The first Ctrl+C goes on to the runtime, which notes the request
// (or ignores it, when SIGINT was ignored from the start). Any event after
// that request, and Ctrl+Break or a closed console at any time, ends the
// process at once: left to the system's default, a run cut short could
// exit with 0 (wine's default action does).
BOOL WINAPI end_at_control_event(DWORD event) {
  const bool first_ctrl_c = event == CTRL_C_EVENT && !stop_requested();
  if (first_ctrl_c || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) return FALSE;
  TerminateProcess(GetCurrentProcess(), ended_by_control_event);
  return TRUE;
}

}  // namespace

void prepare_process() {
  // There is no SIGPIPE or SIGXFSZ here: a gone reader or a full disk is a
  // failed write already. Ctrl+C waits for the line being written, as on
  // other hosts; a second Ctrl+C, Ctrl+Break and a closed console window
  // end the process at once, with status 3.
  take_stop_requests(install_stop_handler);
  SetConsoleCtrlHandler(end_at_control_event, TRUE);
  _setmode(console, _O_BINARY);
  _setmode(diagnostics, _O_BINARY);
}

namespace {

// The runtime maps the system's codes to errno values only inside its own
// calls; for a direct call of the system the reason is an input or output
// error.
constexpr int system_call_failed = EIO;

int open_for_writing(const char* name, int& fd) {
  const int opened = _open(name, _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
  if (opened < 0) return errno;
  fd = opened;
  return 0;
}

// A descriptor below 3 would be taken for a standard stream that is closed
// now: the console text, or a message for stderr, would land in the file.
// _dup takes the lowest free descriptor, so the low copies are held until
// one lands above them. On failure fd is closed.
int move_above_standard_streams(int& fd) {
  int held[3];
  int count = 0;
  int error = 0;
  while (fd <= diagnostics) {
    held[count++] = fd;
    fd = _dup(fd);
    if (fd < 0) {
      error = errno;
      break;
    }
  }
  for (int i = 0; i < count; ++i) _close(held[i]);
  return error;
}

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool is_open(HANDLE handle) {
  // -2 is the runtime's mark for a standard stream with no handle.
  return handle != INVALID_HANDLE_VALUE && handle != nullptr &&
         handle != reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));
}

// Which file a handle is open on: its volume and its number there.
struct FileIdentity {
  ULONGLONG volume;
  unsigned char id[16];
};

// FileIdInfo also answers for a standard handle that wine made from a Unix
// descriptor, where GetFileInformationByHandle fails; some file systems'
// drivers (FAT, exFAT) know only the older query. Both handles are asked
// the same way, so that their numbers compare.
bool identify(HANDLE file, HANDLE other, FileIdentity& first, FileIdentity& second) {
  FILE_ID_INFO a, b;
  if (GetFileInformationByHandleEx(file, FileIdInfo, &a, sizeof a) &&
      GetFileInformationByHandleEx(other, FileIdInfo, &b, sizeof b)) {
    first.volume = a.VolumeSerialNumber;
    second.volume = b.VolumeSerialNumber;
    std::memcpy(first.id, &a.FileId, sizeof first.id);
    std::memcpy(second.id, &b.FileId, sizeof second.id);
    return true;
  }
  BY_HANDLE_FILE_INFORMATION c, d;
  if (!GetFileInformationByHandle(file, &c) || !GetFileInformationByHandle(other, &d)) return false;
  first = {c.dwVolumeSerialNumber, {}};
  second = {d.dwVolumeSerialNumber, {}};
  const DWORD index_c[2] = {c.nFileIndexLow, c.nFileIndexHigh};
  const DWORD index_d[2] = {d.nFileIndexLow, d.nFileIndexHigh};
  std::memcpy(first.id, index_c, sizeof index_c);
  std::memcpy(second.id, index_d, sizeof index_d);
  return true;
}

// Whether the results file is the file a standard stream goes to: 0 when
// it is not, `same` when it is, or the error that kept the question open
// (neither query answered), which refuses the file as surely. Only a closed
// stream has no file. A console, a pipe or the NUL device is never the disk
// file "1.txt" is. Wine gives the volume of a standard handle as 0,
// unknown, and the number alone has to decide: two files with one inode
// number on two of wine's drives would then be refused as one, loudly, and
// never mixed.
int compare_with_stream(int stream, HANDLE file, int same) {
  const HANDLE theirs = handle_of(stream);
  if (!is_open(theirs) || GetFileType(theirs) != FILE_TYPE_DISK) return 0;
  FileIdentity first, second;
  if (!identify(file, theirs, first, second)) return system_call_failed;
  const bool volume_unknown = first.volume == 0 || second.volume == 0;
  const bool one = (volume_unknown || first.volume == second.volume) &&
                   std::memcmp(first.id, second.id, sizeof first.id) == 0;
  return one ? same : 0;
}

}  // namespace

// A lock on Windows keeps every other handle from the bytes it covers,
// readers too, so the runs lock one byte far beyond any data instead.
int try_lock(int fd, LockAttempt& attempt) {
  OVERLAPPED beyond_the_data = {};
  beyond_the_data.Offset = 0xfffffffeu;
  beyond_the_data.OffsetHigh = 0x7fffffffu;
  const DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY;
  if (LockFileEx(handle_of(fd), flags, 0, 1, 0, &beyond_the_data)) {
    attempt = LockAttempt::taken;
    return 0;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
    attempt = LockAttempt::held_elsewhere;
  } else if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) {
    attempt = LockAttempt::no_locks_here;
  } else {
    return system_call_failed;
  }
  return 0;
}

// Windows names no holder of a byte-range lock.
void describe_lock_holder(int, char* text, std::size_t) { text[0] = '\0'; }

namespace {

// A write to a pipe nobody reads blocks until the reader comes (and one to
// a console paused by a selection until it is let go), and Windows has no
// way to ask a pipe's write end for room. So a line for anything but a
// disk file goes out from a thread of its own, through WriteFile (the runtime's
// _write would hold the descriptor's lock while it blocks, and with it
// every later line), and this thread goes on at once. The line lives here,
// not on the caller's stack: the writing thread may outlive the wait, and
// ends with the process. One line at a time: while one is still stalled,
// the next is dropped, as the pipe would not take it either.
struct LineInFlight {
  HANDLE pipe;
  char text[max_failure_line];
  DWORD length;
};
LineInFlight line_in_flight;
volatile LONG line_in_flight_pending = 0;

DWORD WINAPI write_line_in_flight(LPVOID) {
  DWORD written = 0;
  WriteFile(line_in_flight.pipe, line_in_flight.text, line_in_flight.length, &written, nullptr);
  InterlockedExchange(&line_in_flight_pending, 0);
  return 0;
}

}  // namespace

int write_briefly(int fd, const char* data, std::size_t length, std::size_t& written,
                  bool& waited) {
  written = 0;
  waited = false;
  const HANDLE handle = handle_of(fd);
  if (GetFileType(handle) != FILE_TYPE_DISK && length <= sizeof line_in_flight.text) {
    if (InterlockedCompareExchange(&line_in_flight_pending, 1, 0) != 0) {
      written = length;
      return 0;
    }
    line_in_flight.pipe = handle;
    std::memcpy(line_in_flight.text, data, length);
    line_in_flight.length = static_cast<DWORD>(length);
    const HANDLE thread = CreateThread(nullptr, 0, write_line_in_flight, nullptr, 0, nullptr);
    if (thread != nullptr) {
      CloseHandle(thread);
      written = length;
      return 0;
    }
    InterlockedExchange(&line_in_flight_pending, 0);
  }
  // A disk file takes the line at once.
  const int result = _write(fd, data, static_cast<unsigned>(length));
  if (result < 0) return errno;
  written = static_cast<std::size_t>(result);
  return 0;
}

int file_size(int fd, std::uint64_t& size) {
  LARGE_INTEGER bytes;
  if (!GetFileSizeEx(handle_of(fd), &bytes)) return system_call_failed;
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return 0;
}

// Ctrl+C only sets a flag on another thread, so the pause is not cut short:
// a request is seen within one pause.
void pause_briefly() { Sleep(10); }

namespace {

int compare_with_standard_streams(HANDLE file) {
  if (const int error = compare_with_stream(console, file, error_same_file_as_console)) {
    return error;
  }
  return compare_with_stream(diagnostics, file, error_same_file_as_diagnostics);
}

// Whether `name` still leads to the file open on `file`. The runtime opens
// without FILE_SHARE_DELETE, so Windows refuses to rename or remove a file
// that this run, or the one it waited for, has open; but only to Windows
// programs: a program of the host under wine, or of another machine on a
// shared folder, moves it all the same, and the run would then empty and
// write the file kept under its new name.
int check_still_named(const char* name, HANDLE file) {
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE named = CreateFileA(name, FILE_READ_ATTRIBUTES, share, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool gone = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return gone ? error_results_file_moved : system_call_failed;
  }
  FileIdentity first, second;
  const bool known = identify(file, named, first, second);
  CloseHandle(named);
  if (!known) return system_call_failed;
  const bool volume_unknown = first.volume == 0 || second.volume == 0;
  const bool one = (volume_unknown || first.volume == second.volume) &&
                   std::memcmp(first.id, second.id, sizeof first.id) == 0;
  return one ? 0 : error_results_file_moved;
}

// Takes the lock, waiting for another holder, and checks that the name
// still leads to the file. Only a disk file has another run's rows in it,
// or an older text to keep until the first row (ResultStreams cuts it
// then).
int lock_and_check(const char* name, ProgramName program, int fd) {
  if (GetFileType(handle_of(fd)) != FILE_TYPE_DISK) return 0;
  if (const int error = wait_for_lock(fd, name, program)) return error;
  if (const int error = check_still_named(name, handle_of(fd))) return error;
  // A request that came while the file was opened and locked ends the run
  // before its first line, the older file as it was.
  end_if_asked_to_stop();
  return 0;
}

// The runtime has no errno for a pipe whose reader has gone (Windows says
// ERROR_NO_DATA, wine ERROR_PIPE_NOT_CONNECTED) and calls it EINVAL; only
// the system's own code tells it from a real EINVAL.
bool reader_gone(unsigned long system_error) {
  return system_error == ERROR_NO_DATA || system_error == ERROR_PIPE_NOT_CONNECTED ||
         system_error == ERROR_BROKEN_PIPE;
}

}  // namespace

int create_results_file(const char* name, ProgramName program, int& fd) {
  int opened = -1;
  if (const int error = open_for_writing(name, opened)) return error;
  if (const int error = move_above_standard_streams(opened)) return error;
  int error = compare_with_standard_streams(handle_of(opened));
  if (error == 0) error = lock_and_check(name, program, opened);
  if (error != 0) {
    _close(opened);
    return error;
  }
  fd = opened;
  return 0;
}

int cut_back(int fd, std::uint64_t length) {
  if (GetFileType(handle_of(fd)) != FILE_TYPE_DISK) return 0;
  return _chsize_s(fd, static_cast<__int64>(length));
}

int write_all(int fd, const char* data, std::size_t length) {
  // The callers hand over at most a line buffer (512 bytes) at a time, far
  // within what _write's unsigned count can say.
  while (length > 0) {
    const int written = _write(fd, data, static_cast<unsigned>(length));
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
  if (copy < 0) return errno == EMFILE ? 0 : errno;
  return close_file(copy);
}

}  // namespace platform
