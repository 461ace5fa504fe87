#pragma once

#include <cstddef>

// One line-flushed output on a file descriptor, with at most `capacity` bytes
// pending. The first failed write silences it for good and keeps the reason.
class OutputChannel {
 public:
  static constexpr std::size_t capacity = 512;

  explicit OutputChannel(int fd) : fd_(fd) {}
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Room for `length` more bytes (at most `capacity`), handing what is
  // pending to the system first where it would not fit; null once failed.
  // The bytes count once commit() says how many were written there.
  char* reserve(std::size_t length) {
    if (capacity - pending_ < length) flush();
    return failed() ? nullptr : buffer_ + pending_;
  }
  void commit(std::size_t length) { pending_ += length; }

  void put(const char* text, std::size_t length);
  // Ends the line and hands everything pending to the system.
  void end_line();
  // Takes the descriptor of a file opened after construction.
  void open(int fd) { fd_ = fd; }
  // Marks the channel failed without writing, e.g. when it never opened.
  void fail(int error);

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }
  int fd() const { return fd_; }

 private:
  void flush();

  int fd_;
  int error_ = 0;
  std::size_t pending_ = 0;
  char buffer_[capacity];
};
