#pragma once
// Children started by the test itself, for what a shell cannot set up: a
// non-blocking pipe, or a reader that must leave at a known moment.

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

// Starts argv (found on PATH unless it has a '/') in `dir` with the given
// standard input, output and error, and the requests to end acting as in a
// plain shell, but for those in `ignored`, which it starts with ignored (as
// nohup does). Every other descriptor the test holds must be close-on-exec,
// or a pipe would keep a reader or writer it should not have.
inline pid_t start_child(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                         int in, int out, int err, const std::vector<int>& ignored = {}) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) std::signal(signal, SIG_DFL);
    for (const int signal : ignored) std::signal(signal, SIG_IGN);
    const int streams[] = {in, out, err};
    for (int fd = 0; fd < 3; ++fd) {
      if (streams[fd] != fd && dup2(streams[fd], fd) < 0) _exit(126);
    }
    if (chdir(dir.c_str()) == 0) execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// How a child ended: by exit with a status, or by a signal. A program that
// calls exit(128 + n) is not one that a signal ended, whatever a shell's $?
// makes of both.
struct ChildEnd {
  bool by_signal;
  int number;  // the exit status, or the signal
  bool operator==(const ChildEnd& other) const {
    return by_signal == other.by_signal && number == other.number;
  }
};
inline ChildEnd exited_with(int status) { return {false, status}; }
inline ChildEnd ended_by(int signal) { return {true, signal}; }
inline void PrintTo(const ChildEnd& end, std::ostream* out) {
  if (end.by_signal) {
    *out << "ended by signal " << end.number << " (" << strsignal(end.number) << ")";
  } else {
    *out << "exited with status " << end.number;
  }
}

// Reaps the child; a wait that fails shows as exit status -1.
inline ChildEnd wait_child(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return exited_with(-1);
  }
  return WIFSIGNALED(status) ? ended_by(WTERMSIG(status)) : exited_with(WEXITSTATUS(status));
}

inline bool has_exited(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Waits until the child sits in one of the system calls `numbers` (poll:
// waiting for room to write; write: stopped in one; flock: waiting for a
// lock), on descriptor `fd` if one is given, or has ended, and says whether
// it was seen there. /proc names the call only while the child sleeps in
// it. An event, not a time, so the outcome never depends on the speed of
// the machine; the bound only turns a child that never gets there, or a
// /proc that never says, into a failure instead of a hang.
inline bool wait_until_in_call_or_gone(pid_t pid, const std::vector<long>& numbers,
                                       long fd = -1) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  for (int waited_ms = 0;; ++waited_ms) {
    if (waited_ms == 60000) {
      ADD_FAILURE() << "the program neither reached the call nor ended within a minute";
      return false;
    }
    if (has_exited(pid)) return false;
    long number = -1;
    long first_argument = -1;
    std::ifstream(path) >> number >> std::hex >> first_argument;
    for (const long call : numbers) {
      if (number == call && (fd < 0 || first_argument == fd)) return true;
    }
    usleep(1000);
  }
}

// Waits until no signal is pending for the child any more (it has taken
// the signals sent, or ended), bounded like the wait above.
inline void wait_until_signals_taken_or_gone(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/status";
  for (int waited_ms = 0; waited_ms < 60000; ++waited_ms) {
    if (has_exited(pid)) return;
    std::ifstream status(path);
    bool pending = false;
    for (std::string line; std::getline(status, line);) {
      const bool mask = line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0;
      if (mask && line.find_first_not_of("0 \t", 7) != std::string::npos) pending = true;
    }
    if (!pending) return;
    usleep(1000);
  }
  ADD_FAILURE() << "the program neither took its signals nor ended within a minute";
}

inline bool wait_until_polling_or_gone(pid_t pid) {
  return wait_until_in_call_or_gone(pid, {
#ifdef SYS_poll
                                      SYS_poll,
#endif
                                      SYS_ppoll});
}

// Waits, bounded like the waits above, until the child has ended; false
// when it has not. It is not reaped: /proc still shows it.
inline bool wait_until_gone(pid_t pid) {
  for (int waited_ms = 0; waited_ms < 60000; ++waited_ms) {
    if (has_exited(pid)) return true;
    usleep(1000);
  }
  return has_exited(pid);
}

// The signals the child handles (SigCgt: bit n - 1 for signal n), as it
// left them if it has ended and is not reaped yet.
inline unsigned long long caught_signals(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  }
  ADD_FAILURE() << "no SigCgt for " << pid;
  return 0;
}

// Everything until end of file.
inline std::string read_to_end(int fd) {
  std::string text;
  char block[4096];
  for (;;) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got > 0) {
      text.append(block, static_cast<std::size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}
