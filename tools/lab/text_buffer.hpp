#pragma once

#include <cstddef>

// A text built piece by piece in a fixed array, always NUL-terminated; what
// does not fit is dropped and remembered (overflowed()), never written
// beyond the array.
class TextBuffer {
 public:
  static constexpr std::size_t capacity = 1 << 16;

  void clear() {
    length_ = 0;
    text_[0] = '\0';
    overflowed_ = false;
  }
  void append(const char* text);
  void append(const char* text, std::size_t length);
  void append_repeated(char c, std::size_t count);
  // A text left-adjusted (width > 0) or right-adjusted (width < 0) in a
  // field of |width| characters at least.
  void append_field(const char* text, std::size_t length, int width);
  // Integers and texts only: doubles go through number_texts.hpp, whose
  // digits are the same on every C library.
  void printf(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

  const char* text() const { return text_; }
  std::size_t length() const { return length_; }
  bool overflowed() const { return overflowed_; }

 private:
  char text_[capacity + 1] = {};
  std::size_t length_ = 0;
  bool overflowed_ = false;
};
