#pragma once

#include <cstddef>
#include <cstdio>

// JSON written straight to a stream as it is made, commas and nesting kept
// track of. Numbers are written from their text (number_texts.hpp) or as
// integers, never through printf's conversion of a double.
class JsonOut {
 public:
  explicit JsonOut(std::FILE* out) : out_(out) {}

  void begin_object();
  void end_object();
  void begin_array();
  void end_array();
  // The key of the next value in an object.
  void key(const char* name);
  void string(const char* text);
  void string(const char* text, std::size_t length);
  void boolean(bool value);
  void integer(long long value);
  // A number whose text is made already: "1.5", "-3".
  void number_text(const char* text, std::size_t length);
  // A pixel coordinate, rounded half up to tenths: 12.3.
  void pixel(double value);

  // Shorthands for "key": value.
  void field(const char* name, const char* text) {
    key(name);
    string(text);
  }
  void field(const char* name, long long value) {
    key(name);
    integer(value);
  }

 private:
  void before_value();
  void put(const char* text, std::size_t length);
  void put_string(const char* text, std::size_t length);

  std::FILE* out_;
  int depth_ = 0;
  bool first_[64] = {true};
  bool after_key_ = false;
};
