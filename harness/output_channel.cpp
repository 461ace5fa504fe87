#include "output_channel.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

void OutputChannel::put(const char* text, std::size_t length) {
  while (length > 0) {
    const std::size_t part = length < capacity ? length : capacity;
    char* at = reserve(part);
    if (at == nullptr) return;
    std::memcpy(at, text, part);
    commit(part);
    text += part;
    length -= part;
  }
}

void OutputChannel::end_line() {
  put("\n", 1);
  flush();
}

void OutputChannel::fail(int error) {
  error_ = error;
  pending_ = 0;
}

void OutputChannel::flush() {
  std::size_t done = 0;
  while (done < pending_ && !failed()) {
    const ssize_t written = ::write(fd_, buffer_ + done, pending_ - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written == 0) {
      fail(EIO);  // no progress and no reason: never loop on it
    } else if (errno != EINTR) {
      fail(errno);
    }
  }
  pending_ = 0;
}
