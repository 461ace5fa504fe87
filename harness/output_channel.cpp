/*
 * Handles text too long for the room left, copying it through the buffer piece by piece.
 */
#include "output_channel.hpp"

#include <cstring>

#include "platform.hpp"

void OutputChannel::put_in_parts(const char* text, std::size_t length) {
  while (length > 0 && !failed()) {
    const std::size_t part = length < capacity ? length : capacity;
    // With 600 bytes, the first 512 fill the buffer, the next pass flushes them, and 88 stay
    // pending.
    if (capacity - pending_ < part) flush();
    if (failed()) return;
    std::memcpy(buffer_ + pending_, text, part);
    pending_ += part;
    text += part;
    length -= part;
  }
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
