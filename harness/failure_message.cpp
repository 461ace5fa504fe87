/*
 * Composes one-line messages about a results file into the caller's buffer. Each line function
 * lists its pieces as parts, a text with a byte limit; compose adds up what they take, gives the
 * program name the room that is left and copies everything in order. The limits are checked at
 * compile time against max_failure_line, so a buffer of that size holds any of the lines. No
 * terminating zero is written: the returned length is what marks the end.
 */
#include "failure_message.hpp"

#include <cstring>

#include "line_end.hpp"
#include "results_file_errors.hpp"

namespace {

// A system's error text is far shorter (the longest known is under 100
// bytes); the bounds only keep a line within max_failure_line.
constexpr std::size_t max_reason = 256;
constexpr std::size_t max_word = 32;  // an action or a target
constexpr std::size_t max_who = 96;   // a holder of the lock, its name escaped
constexpr std::size_t max_note = 64;

// What follows the name: "<name>: cannot <action> <target>: <reason>".
struct Part {
  const char* text;  // a literal, the caller's word, or none (nullptr)
  // The most bytes copied from text; anything longer is cut there.
  std::size_t limit;
};
template <std::size_t Size>
constexpr Part literal(const char (&text)[Size]) {
  // Size counts the literal's terminating zero, which must stay out of the line: ": cannot " is an
  // array of 10 with a limit of 9.
  return {text, Size - 1};
}
constexpr Part cannot = literal(": cannot ");
constexpr Part space = literal(" ");
constexpr Part colon = literal(": ");
constexpr Part semicolon = literal("; ");
constexpr Part waiting = literal(": waiting for another program using ");
constexpr Part no_lock = literal(": no lock on ");
constexpr Part no_lock_why =
    literal(": this build cannot take one; another run writing it at the same time would mix their rows");
constexpr Part open = literal(" (");
constexpr Part close = literal(")");
constexpr std::size_t max_line_end = sizeof platform::LineEnd::bytes;

// Every part at its limit: 9 + 32 + 1 + 32 + 2 + 256 + 2 + 64 = 398 bytes, and the line end.
constexpr std::size_t max_failure_rest = cannot.limit + max_word + space.limit + max_word +
                                         colon.limit + max_reason + semicolon.limit + max_note +
                                         max_line_end;
constexpr std::size_t max_waiting_rest =
    waiting.limit + max_word + open.limit + max_who + close.limit + max_line_end;
static_assert(max_failure_line - max_failure_rest >= 64,
              "a shortened name must still be recognisable");
static_assert(max_waiting_rest <= max_failure_rest, "the waiting line is bounded by the same room");
static_assert(no_lock.limit + max_word + no_lock_why.limit + max_line_end <= max_failure_rest,
              "the line of a run without a lock is bounded by the same room");

// Folds ASCII capitals by hand, so ".EXE" matches too, whatever the locale.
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
  if (text == nullptr) return 0;
  const std::size_t length = std::strlen(text);
  return length < limit ? length : limit;
}

// The name, as much of it as the room the parts leave, then the parts and
// the line end.
template <std::size_t Count>
std::size_t compose(char* line, ProgramName program, const Part (&parts)[Count]) {
  // Summed before anything is written, because the name goes first but may take only what the rest
  // leaves. The assertions above keep rest below max_failure_line, so the unsigned subtraction
  // cannot wrap.
  std::size_t rest = platform::line_end.length;
  for (const Part& part : parts) rest += bounded_length(part.text, part.limit);
  const std::size_t room = max_failure_line - rest;
  const std::size_t name = program.length < room ? program.length : room;
  std::memcpy(line, program.text, name);
  std::size_t at = name;
  for (const Part& part : parts) {
    // memcpy must not be given a null pointer, even for zero bytes.
    if (part.text == nullptr) continue;
    const std::size_t length = bounded_length(part.text, part.limit);
    std::memcpy(line + at, part.text, length);
    at += length;
  }
  std::memcpy(line + at, platform::line_end.bytes, platform::line_end.length);
  return at + platform::line_end.length;
}

bool is_empty(const char* text) { return text == nullptr || *text == '\0'; }

}  // namespace

// The result points into invoked_as, which must outlive it. Both separators count on every
// platform: "bin/fourslope.exe" gives "fourslope", while a path ending in a separator, or a bare
// ".exe", falls back to the fixed name.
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
                         const char* target, const char* reason, const char* note) {
  // Without a note the semicolon becomes an empty part, so the line ends right after the reason.
  const bool noted = !is_empty(note);
  const Part parts[] = {cannot, {action, max_word}, space, {target, max_word}, colon,
                        {reason, max_reason}, noted ? semicolon : Part{}, {note, max_note}};
  return compose(line, program, parts);
}

std::size_t waiting_line(char* line, ProgramName program, const char* target, const char* holder) {
  // The parentheses appear only around a known holder; otherwise the line stops at the target.
  const bool known = !is_empty(holder);
  const Part parts[] = {waiting, {target, max_word}, known ? open : Part{},
                        {holder, max_who}, known ? close : Part{}};
  return compose(line, program, parts);
}

std::size_t no_lock_line(char* line, ProgramName program, const char* target) {
  const Part parts[] = {no_lock, {target, max_word}, no_lock_why};
  return compose(line, program, parts);
}

// The platform's own codes are worded here, and other numbers go to strerror. The library may
// reuse that text's storage, so compose the line before another strerror call.
const char* failure_reason(int error) {
  switch (error) {
    case platform::error_same_file_as_console: return "it is the file standard output goes to";
    case platform::error_same_file_as_diagnostics: return "it is the file standard error goes to";
    case platform::error_in_use_by_another_program: return "another program is still using it";
    case platform::error_not_a_regular_file: return "it is not a regular file";
    case platform::error_results_file_moved: return "it is no longer the file the run opened";
    default: return std::strerror(error);
  }
}
