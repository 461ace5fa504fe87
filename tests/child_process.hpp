#pragma once
// Children started by the test itself, for what a shell cannot set up: a
// non-blocking pipe, or a reader that must leave at a known moment.

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Starts argv (found on PATH unless it has a '/') in `dir` with the given
// standard input, output and error. Every other descriptor the test holds
// must be close-on-exec, or a pipe would keep a reader or writer it should
// not have.
inline pid_t start_child(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                         int in, int out, int err) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int streams[] = {in, out, err};
    for (int fd = 0; fd < 3; ++fd) {
      if (streams[fd] != fd && dup2(streams[fd], fd) < 0) _exit(126);
    }
    if (chdir(dir.c_str()) == 0) execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// The exit status, or 128 + the signal that ended the child.
inline int wait_child(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline bool has_exited(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Waits until the child sits in poll (waiting for room to write) or has
// ended: an event, not a time, so the outcome never depends on the speed
// of the machine. The bound only turns a child that never gets there, or a
// /proc that never says, into a failure instead of a hang.
inline void wait_until_polling_or_gone(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/syscall";
  for (int waited_ms = 0;; ++waited_ms) {
    if (waited_ms == 60000) {
      ADD_FAILURE() << "the program neither waited to write nor ended within a minute";
      return;
    }
    if (has_exited(pid)) return;
    long number = -1;
    std::ifstream(path) >> number;
#ifdef SYS_poll
    if (number == SYS_poll) return;
#endif
    if (number == SYS_ppoll) return;
    usleep(1000);
  }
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
