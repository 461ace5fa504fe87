/*
 * Each append clips its piece to the room left, flags the cut, and moves length_ and the closing
 * NUL together, so the next piece starts on that NUL.
 */
#include "text_buffer.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void TextBuffer::append(const char* text) { append(text, std::strlen(text)); }

void TextBuffer::append(const char* text, std::size_t length) {
  if (length > capacity - length_) {
    length = capacity - length_;
    overflowed_ = true;
  }
  std::memcpy(text_ + length_, text, length);
  length_ += length;
  text_[length_] = '\0';
}

void TextBuffer::append_repeated(char c, std::size_t count) {
  if (count > capacity - length_) {
    count = capacity - length_;
    overflowed_ = true;
  }
  std::memset(text_ + length_, c, count);
  length_ += count;
  text_[length_] = '\0';
}

// Width -6 with 4 characters puts 2 blanks before the text, width 6 puts them after; a text longer
// than the field is not shortened to it.
void TextBuffer::append_field(const char* text, std::size_t length, int width) {
  const std::size_t wanted = static_cast<std::size_t>(width < 0 ? -width : width);
  const std::size_t padding = length < wanted ? wanted - length : 0;
  if (width < 0) append_repeated(' ', padding);
  append(text, length);
  if (width > 0) append_repeated(' ', padding);
}

void TextBuffer::printf(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  // The size includes the NUL, hence the + 1. The result is the length the whole text needed, so
  // one above the room left means a cut.
  const int written = std::vsnprintf(text_ + length_, capacity - length_ + 1, format, arguments);
  va_end(arguments);
  if (written < 0) {
    overflowed_ = true;
    text_[length_] = '\0';
  } else if (static_cast<std::size_t>(written) > capacity - length_) {
    overflowed_ = true;
    length_ = capacity;
  } else {
    length_ += static_cast<std::size_t>(written);
  }
}
