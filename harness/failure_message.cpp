#include "failure_message.hpp"

#include <cstring>

#include "platform.hpp"

namespace {

// A system's error text is far shorter (the longest known is under 100
// bytes); the bound only keeps a line within max_failure_line.
constexpr std::size_t max_reason = 256;
constexpr std::size_t max_word = 32;  // an action or a target

// What follows the name: "<name>: cannot <action> <target>: <reason>".
struct Part {
  const char* text;  // a literal, or the caller's word
  std::size_t limit;
};
template <std::size_t Size>
constexpr Part literal(const char (&text)[Size]) {
  return {text, Size - 1};
}
constexpr Part cannot = literal(": cannot ");
constexpr Part space = literal(" ");
constexpr Part colon = literal(": ");
constexpr std::size_t max_line_end = sizeof platform::LineEnd::bytes;

constexpr std::size_t max_rest =
    cannot.limit + max_word + space.limit + max_word + colon.limit + max_reason + max_line_end;
static_assert(max_failure_line - max_rest >= 64, "a shortened name must still be recognisable");

bool ends_with_exe(const char* text, std::size_t length) {
  if (length < 4) return false;
  const char* suffix = text + length - 4;
  for (int i = 0; i < 4; ++i) {
    char c = suffix[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ".exe"[i]) return false;
  }
  return true;
}

std::size_t bounded_length(const char* text, std::size_t limit) {
  const std::size_t length = std::strlen(text);
  return length < limit ? length : limit;
}

}  // namespace

ProgramName program_name(const char* invoked_as) {
  const ProgramName unnamed = {"slopes", 6};
  if (invoked_as == nullptr) return unnamed;
  const char* base = invoked_as;
  for (const char* c = invoked_as; *c != '\0'; ++c) {
    if (*c == '/' || *c == '\\') base = c + 1;
  }
  std::size_t length = std::strlen(base);
  if (ends_with_exe(base, length)) length -= 4;
  if (length == 0) return unnamed;
  return {base, length};
}

std::size_t failure_line(char* line, ProgramName program, const char* action,
                         const char* target, const char* reason) {
  const Part parts[] = {cannot, {action, max_word}, space, {target, max_word}, colon, {reason, max_reason}};
  std::size_t rest = platform::line_end.length;
  for (const Part& part : parts) rest += bounded_length(part.text, part.limit);
  const std::size_t room = max_failure_line - rest;
  const std::size_t name = program.length < room ? program.length : room;
  std::memcpy(line, program.text, name);
  std::size_t at = name;
  for (const Part& part : parts) {
    const std::size_t length = bounded_length(part.text, part.limit);
    std::memcpy(line + at, part.text, length);
    at += length;
  }
  std::memcpy(line + at, platform::line_end.bytes, platform::line_end.length);
  return at + platform::line_end.length;
}

const char* failure_reason(int error) {
  if (error == platform::error_same_file_as_console) return "it is the file standard output goes to";
  if (error == platform::error_same_file_as_diagnostics) return "it is the file standard error goes to";
  return std::strerror(error);
}
