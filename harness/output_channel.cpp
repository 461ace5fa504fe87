#include "output_channel.hpp"

#include <cstring>

#include "platform.hpp"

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
  constexpr std::size_t length = platform::line_end.length;
  if (char* at = reserve(length)) {
    std::memcpy(at, platform::line_end.bytes, length);
    commit(length);
  }
  flush();
}

void OutputChannel::fail(int error) {
  error_ = error;
  pending_ = 0;
}

void OutputChannel::flush() {
  if (pending_ == 0 || failed()) return;
  const int error = platform::write_all(fd_, buffer_, pending_);
  pending_ = 0;
  if (error != 0) fail(error);
}
