// The results file's lock on POSIX hosts: flock, which goes with the open
// file, so that a run that dies frees it too; and who holds it, where
// Linux's /proc/locks tells.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif

#include <cerrno>
#include <cstring>

#include "lock_wait.hpp"

namespace platform {

namespace {

// A bounded text, always ended by a zero byte.
class Text {
 public:
  Text(char* text, std::size_t size) : at_(text), last_(text + size - 1) { *at_ = '\0'; }
  void add(const char* part, std::size_t length) {
    while (length-- > 0 && at_ < last_) *at_++ = *part++;
    *at_ = '\0';
  }
  void add(const char* part) { add(part, std::strlen(part)); }
  void add(unsigned long long number) {
    char digits[20];
    std::size_t count = 0;
    do {
      digits[sizeof digits - ++count] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    add(digits + sizeof digits - count, count);
  }

 private:
  char* at_;
  char* last_;
};

#ifdef __linux__

// The number at `text` in `base` (10 or 16, lower case), up to the first
// other character, which `text` is left at; false when there is no digit.
bool read_number(const char*& text, unsigned base, unsigned long long& value) {
  const char* const start = text;
  value = 0;
  for (;; ++text) {
    unsigned digit = 0;
    if (*text >= '0' && *text <= '9') {
      digit = static_cast<unsigned>(*text - '0');
    } else if (base == 16 && *text >= 'a' && *text <= 'f') {
      digit = static_cast<unsigned>(*text - 'a' + 10);
    } else {
      break;
    }
    value = value * base + digit;
  }
  return text != start;
}

// The pid that holds a lock on `file` according to one line of
// /proc/locks, or 0. A holder's line:
//   "1: FLOCK  ADVISORY  WRITE 4242 08:02:1311 0 EOF"
// (its pid, the file system's device as major:minor in hexadecimal, the
// inode in decimal); a waiter's line has "->" after the number.
unsigned long long holder_in(const char* line, const struct stat& file) {
  const char* fields[6];
  int count = 0;
  for (const char* c = line; *c != '\0' && count < 6;) {
    while (*c == ' ') ++c;
    if (*c == '\0') break;
    fields[count++] = c;
    while (*c != ' ' && *c != '\0') ++c;
  }
  if (count < 6 || std::strncmp(fields[1], "->", 2) == 0) return 0;
  const char* pid_text = fields[4];
  const char* id = fields[5];
  unsigned long long pid = 0, major_number = 0, minor_number = 0, inode = 0;
  if (!read_number(pid_text, 10, pid) || !read_number(id, 16, major_number) || *id++ != ':' ||
      !read_number(id, 16, minor_number) || *id++ != ':' || !read_number(id, 10, inode)) {
    return 0;
  }
  const bool same = major_number == major(file.st_dev) && minor_number == minor(file.st_dev) &&
                    inode == file.st_ino;
  return same ? pid : 0;
}

unsigned long long find_holder(const struct stat& file) {
  const int locks = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
  if (locks < 0) return 0;
  char block[4096];
  char line[160];  // a line is about 60 bytes; a longer one is cut, and fails to parse
  std::size_t used = 0;
  unsigned long long pid = 0;
  ssize_t got = 0;
  while (pid == 0 && (got = ::read(locks, block, sizeof block)) > 0) {
    for (ssize_t i = 0; i < got && pid == 0; ++i) {
      if (block[i] == '\n') {
        line[used] = '\0';
        pid = holder_in(line, file);
        used = 0;
      } else if (used < sizeof line - 1) {
        line[used++] = block[i];
      }
    }
  }
  ::close(locks);
  return pid;
}

// Any program may name itself anything: a line end in its name would split
// the line, an escape sequence would reach the terminal. Control bytes,
// and the backslash that marks them, are shown as "\x1b"; the rest, UTF-8
// included, as it stands.
void add_escaped(Text& text, const char* name, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte >= 0x20 && byte != 0x7f && byte != '\\') {
      text.add(name + i, 1);
      continue;
    }
    constexpr char hex[] = "0123456789abcdef";
    const char escaped[] = {'\\', 'x', hex[byte >> 4], hex[byte & 15]};
    text.add(escaped, sizeof escaped);
  }
}

// The program's name as the system keeps it (at most 15 bytes, escaped), or "".
void add_command_name(Text& text, unsigned long long pid) {
  char path[40];
  Text path_text(path, sizeof path);
  path_text.add("/proc/");
  path_text.add(pid);
  path_text.add("/comm");
  const int comm = ::open(path, O_RDONLY | O_CLOEXEC);
  if (comm < 0) return;
  char name[32];
  const ssize_t got = ::read(comm, name, sizeof name);
  ::close(comm);
  std::size_t length = got > 0 ? static_cast<std::size_t>(got) : 0;
  while (length > 0 && (name[length - 1] == '\n' || name[length - 1] == '\0')) --length;
  if (length == 0) return;
  add_escaped(text, name, length);
  text.add(", ");
}

#endif

void on_deadline(int) {}

}  // namespace

// Asked first whether there is room, the write could still block: another
// writer may take the room, and a terminal or a socket may take part of a
// line. A timer cuts it short instead; it repeats, so that one that fires
// before the write has begun is followed by another while it blocks. The
// descriptor's own flags are left alone: they are shared with every
// process that has the stream.
int write_briefly(int fd, const char* data, std::size_t length, std::size_t& written,
                  bool& waited) {
  written = 0;
  waited = false;
  struct pollfd ready = {fd, POLLOUT, 0};
  const int polled = ::poll(&ready, 1, 0);
  if (polled < 0) return errno == EINTR ? 0 : errno;
  if (polled == 0) return 0;
  if (ready.revents & POLLNVAL) return EBADF;
  struct sigaction deadline = {};
  deadline.sa_handler = on_deadline;
  ::sigemptyset(&deadline.sa_mask);
  deadline.sa_flags = 0;  // no SA_RESTART: the write returns at the timer
  struct sigaction action_before;
  if (::sigaction(SIGALRM, &deadline, &action_before) != 0) return errno;
  sigset_t alarm_only, mask_before;
  ::sigemptyset(&alarm_only);
  ::sigaddset(&alarm_only, SIGALRM);
  ::sigprocmask(SIG_UNBLOCK, &alarm_only, &mask_before);
  const struct itimerval every_pause = {{0, 10000}, {0, 10000}};
  const struct itimerval off = {};
  ::setitimer(ITIMER_REAL, &every_pause, nullptr);
  const ssize_t result = ::write(fd, data, length);
  const int error = result < 0 ? errno : 0;
  // Stopped and then unblocked, the timer leaves no signal pending: one
  // that fired has already run the handler.
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::sigprocmask(SIG_SETMASK, &mask_before, nullptr);
  ::sigaction(SIGALRM, &action_before, nullptr);
  if (result > 0) written = static_cast<std::size_t>(result);
  if (result >= 0) {
    waited = written < length;
    return 0;
  }
  if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) {
    waited = error == EINTR;
    return 0;
  }
  return error;
}

int try_lock(int fd, LockAttempt& attempt) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      attempt = LockAttempt::held_elsewhere;
      return 0;
    }
    if (errno == ENOLCK || errno == EOPNOTSUPP) {
      attempt = LockAttempt::no_locks_here;
      return 0;
    }
    if (errno != EINTR) return errno;
  }
  attempt = LockAttempt::taken;
  return 0;
}

void describe_lock_holder(int fd, char* text, std::size_t size) {
  Text holder(text, size);
#ifdef __linux__
  struct stat file;
  if (::fstat(fd, &file) != 0) return;
  const unsigned long long pid = find_holder(file);
  if (pid == 0) return;
  add_command_name(holder, pid);
  holder.add("pid ");
  holder.add(pid);
#else
  (void)fd;
#endif
}

int file_size(int fd, std::uint64_t& size) {
  struct stat file;
  if (::fstat(fd, &file) != 0) return errno;
  size = static_cast<std::uint64_t>(file.st_size);
  return 0;
}

}  // namespace platform
