/*
 * Streams JSON while keeping just enough state to place the commas. first_ records for each open
 * level whether its first value is still to come, and after_key_ says that the next value belongs
 * to a key. Values and keys pass through before_value, so callers only have to match each begin
 * with its end and write a key before each value in an object.
 */
#include "json_out.hpp"

#include <cmath>
#include <cstring>

void JsonOut::put(const char* text, std::size_t length) { std::fwrite(text, 1, length, out_); }

void JsonOut::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!first_[depth_]) put(",", 1);
  first_[depth_] = false;
}

void JsonOut::begin_object() {
  before_value();
  put("{", 1);
  // Nesting can go 63 levels deep, as first_ has 64 slots and slot 0 is the top level.
  first_[++depth_] = true;
}

void JsonOut::end_object() {
  --depth_;
  put("}", 1);
}

void JsonOut::begin_array() {
  before_value();
  put("[", 1);
  first_[++depth_] = true;
}

void JsonOut::end_array() {
  --depth_;
  put("]", 1);
}

void JsonOut::key(const char* name) {
  before_value();
  put_string(name, std::strlen(name));
  put(":", 1);
  after_key_ = true;
}

void JsonOut::string(const char* text) { string(text, std::strlen(text)); }

void JsonOut::string(const char* text, std::size_t length) {
  before_value();
  put_string(text, length);
}

void JsonOut::put_string(const char* text, std::size_t length) {
  put("\"", 1);
  std::size_t start = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // Unsigned, so that the bytes of UTF-8 characters, 0x80 and up, do not count as control
    // characters.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c != '"' && c != '\\' && c >= 0x20) continue;
    put(text + start, i - start);
    char escaped[8] = {'\\', static_cast<char>(c), 0};
    std::size_t size = 2;
    if (c == '\n') {
      escaped[1] = 'n';
    } else if (c == '\t') {
      escaped[1] = 't';
    } else if (c < 0x20) {
      const char* hex = "0123456789abcdef";
      std::memcpy(escaped, "\\u00", 4);
      escaped[4] = hex[c >> 4];
      escaped[5] = hex[c & 15];
      size = 6;
    }
    put(escaped, size);
    start = i + 1;
  }
  put(text + start, length - start);
  put("\"", 1);
}

void JsonOut::boolean(bool value) {
  before_value();
  put(value ? "true" : "false", value ? 4 : 5);
}

void JsonOut::integer(long long value) {
  before_value();
  char text[24];
  const int length = std::snprintf(text, sizeof text, "%lld", value);
  put(text, static_cast<std::size_t>(length));
}

void JsonOut::number_text(const char* text, std::size_t length) {
  before_value();
  put(text, length);
}

// NaN also fails the first comparison and becomes -1e5, so that the text is still a JSON number.
void JsonOut::pixel(double value) {
  // Far outside any plot, where only the direction of a clipped line
  // matters; and a bound for the integer below.
  if (!(value > -1e5)) value = -1e5;
  if (value > 1e5) value = 1e5;
  const long long tenths = static_cast<long long>(std::floor(value * 10 + 0.5));
  // Split from the magnitude, since % keeps the sign: -12.34 gives -123 tenths and the text -12.3,
  // while -0.04 gives 0 and no sign.
  const long long magnitude = tenths < 0 ? -tenths : tenths;
  char text[32];
  const int length =
      std::snprintf(text, sizeof text, "%s%lld.%lld", tenths < 0 ? "-" : "", magnitude / 10, magnitude % 10);
  number_text(text, static_cast<std::size_t>(length));
}
