#pragma once

#include <cstddef>
#include <cstring>

#include "line_end.hpp"

// One line-flushed output on a file descriptor, with at most `capacity` bytes
// pending. The first failed write silences it for good and keeps the reason.
class OutputChannel {
 public:
  static constexpr std::size_t capacity = 512;

  explicit OutputChannel(int fd) : fd_(fd) {}
  OutputChannel(const OutputChannel&) = delete;
  OutputChannel& operator=(const OutputChannel&) = delete;

  // Appends the text, handing what is pending to the system first where it
  // would not fit; a text of at most `capacity` bytes reaches the system in
  // one piece. Does nothing once failed.
  // Inline where the text fits, which is every field of a row: the copy
  // then has the field's constant length.
  void put(const char* text, std::size_t length) {
    if (length <= capacity - pending_ && !failed()) {
      std::memcpy(buffer_ + pending_, text, length);
      pending_ += length;
      return;
    }
    put_in_parts(text, length);
  }
  // Room for `length` bytes after what is pending, for text written in
  // place and then handed over with wrote(length); null where they would not
  // fit or the channel has failed.
  char* room(std::size_t length) {
    return length <= capacity - pending_ && !failed() ? buffer_ + pending_ : nullptr;
  }
  void wrote(std::size_t length) { pending_ += length; }
  // The same for a whole line written in place, its end included: hands
  // everything pending to the system, as end_line() does.
  void wrote_line(std::size_t length) {
    pending_ += length;
    flush();
  }
  // Ends the line and hands everything pending to the system.
  void end_line() {
    put(platform::line_end.bytes, platform::line_end.length);
    flush();
  }
  // Takes the descriptor of a file opened after construction.
  void open(int fd) { fd_ = fd; }
  // Marks the channel failed without writing, e.g. when it never opened.
  void fail(int error);

  bool failed() const { return error_ != 0; }
  int error() const { return error_; }
  int fd() const { return fd_; }

 private:
  void put_in_parts(const char* text, std::size_t length);
  void flush();

  int fd_;
  int error_ = 0;
  std::size_t pending_ = 0;
  char buffer_[capacity];
};
