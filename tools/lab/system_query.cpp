/*
 * Turns the link of a typed system into a SystemQuery and a compiled program, and writes such a
 * query back as a link. Parsing has two passes: the first splits the text at & and =, and stores
 * each unescaped value under its field's index; the second checks the values in field order, each
 * helper filling in the problem and returning false at the first failure. Numbers are kept both as
 * doubles and as typed, so format_system_query repeats the user's own digits. The sha is checked
 * when given but not written back.
 */
#include "system_query.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/system/decimal_literal.hpp"

namespace {

bool fail(QueryProblem& problem, const char* field, const char* message) {
  problem.field = field;
  std::snprintf(problem.message, sizeof problem.message, "%s", message);
  return false;
}

// A decimal with an optional minus sign, to the nearest double.
bool read_signed_decimal(const char* text, double& value) {
  // The sign is taken off first and put back by negation, which is exact: "-1.5" is read as 1.5,
  // then negated. Only one minus is removed, so "--1" hands "-1" to the literal reader.
  const bool negative = text[0] == '-';
  const char* digits = negative ? text + 1 : text;
  if (read_decimal_literal(digits, digits + std::strlen(digits), value) != DecimalLiteral::read) return false;
  if (negative) value = -value;
  return true;
}

bool read_number(const char* text, const char* field, char (&kept)[max_system_number], double& value,
                 QueryProblem& problem) {
  // The length test comes first so that the copy into kept, terminator included, is never cut
  // short.
  if (std::strlen(text) >= max_system_number || !read_signed_decimal(text, value)) {
    problem.field = field;
    std::snprintf(problem.message, sizeof problem.message,
                  "%s: \"%.40s\" is not a decimal number (such as 0, -1.5 or 2e-3)", field, text);
    return false;
  }
  std::snprintf(kept, sizeof kept, "%s", text);
  return true;
}

bool parse_start(const char* text, SystemQuery& query, QueryProblem& problem) {
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr || std::strchr(comma + 1, ',') != nullptr)
    return fail(problem, "start", "start: give two decimal numbers, y0 and y1, separated by a comma, such as 1,0");
  char y0[max_system_number];
  const std::size_t length = static_cast<std::size_t>(comma - text);
  // The terminator goes at y0[length], so length must stay below the array's size. For "1,0" the
  // length is 1 and y0 becomes "1".
  if (length >= sizeof y0) return fail(problem, "start", "start: y0 is not a decimal number (such as 0, -1.5 or 2e-3)");
  std::memcpy(y0, text, length);
  y0[length] = '\0';
  if (!read_number(y0, "start", query.y0_text, query.start[0], problem)) return false;
  return read_number(comma + 1, "start", query.y1_text, query.start[1], problem);
}

// Unreserved as encodeURIComponent leaves them.
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::strchr("-_.!~*'()", c) != nullptr;
}

}  // namespace

bool parse_system_query(const char* text, SystemQuery& query, SystemProgram& system, QueryProblem& problem) {
  problem.field = "";
  problem.message[0] = '\0';
  query.runs = LabQuery{};
  // A typed system has no catalogue model; null tells the views so.
  query.runs.model = nullptr;
  // The order matters: values and given use the same indices, the checks below read values by
  // number, and the optional sha must stay last.
  const char* names[] = {"system", "start", "t0", "t1", "methods", "steps", "sha"};
  constexpr int field_count = 7;
  // Static storage keeps these buffers off the stack, but it is shared between calls, so calls
  // must not overlap. Old text survives from one call to the next; given tells which entries
  // belong to this one.
  static char values[field_count][max_system_value];
  bool given[field_count] = {};
  const char* p = text;
  for (;;) {
    const char* amp = std::strchr(p, '&');
    const char* end = amp ? amp : p + std::strlen(p);
    // The search stops at this field's end, so an = in a later field is not taken for this one.
    // The first = splits, and any further ones belong to the value: "system=a=b" has the value
    // "a=b". Unescaping follows the split, so it cannot create new separators.
    const char* equals = static_cast<const char*>(std::memchr(p, '=', static_cast<std::size_t>(end - p)));
    char name[64];
    unescape_query_value(p, equals ? equals : end, name, sizeof name);
    if (end == p) return fail(problem, "link", "link: an empty field between two &");
    if (equals == nullptr) {
      std::snprintf(problem.message, sizeof problem.message, "link: \"%.40s\" is not a field of the form name=value",
                    name);
      problem.field = "link";
      return false;
    }
    int index = -1;
    for (int i = 0; i < field_count; ++i)
      if (std::strcmp(name, names[i]) == 0) index = i;
    if (index < 0) {
      std::snprintf(problem.message, sizeof problem.message,
                    "link: no field is called \"%.40s\"; the fields of a typed system are system, start, t0, t1, "
                    "methods, steps and sha",
                    name);
      problem.field = "link";
      return false;
    }
    if (given[index]) {
      std::snprintf(problem.message, sizeof problem.message, "link: %s is given twice", names[index]);
      problem.field = "link";
      return false;
    }
    given[index] = true;
    unescape_query_value(equals + 1, end, values[index], sizeof values[index]);
    if (!amp) break;
    p = amp + 1;
  }
  // Stops before index 6, the sha, which may be absent.
  for (int i = 0; i < 6; ++i) {
    if (given[i]) continue;
    std::snprintf(problem.message, sizeof problem.message,
                  "%s: missing from the link; a typed system needs system=..., start=..., t0=..., t1=..., "
                  "methods=... and steps=...",
                  names[i]);
    problem.field = names[i];
    return false;
  }
  // In the order of the fields, so that the first problem is the one shown.
  std::snprintf(query.text, sizeof query.text, "%s", values[0]);
  SystemError error;
  if (!compile_system(query.text, std::strlen(query.text), system, error)) {
    problem.field = "system";
    std::snprintf(problem.message, sizeof problem.message, "%s", error.message);
    return false;
  }
  if (!parse_start(values[1], query, problem)) return false;
  if (!read_number(values[2], "t0", query.t0_text, query.t0, problem)) return false;
  if (!read_number(values[3], "t1", query.t1_text, query.t1, problem)) return false;
  // Written as a negation so that NaN would fail too, as equal ends do.
  if (!(query.t0 < query.t1)) return fail(problem, "t1", "t1: the end must be above t0");
  if (!parse_query_methods(values[4], query.runs, problem)) return false;
  if (!parse_query_steps(values[5], query.runs, problem)) return false;
  query.h = (query.t1 - query.t0) / static_cast<double>(query.runs.steps);
  // Valid ends can still give a bad step: from -1e308 to 1e308 the difference overflows to
  // infinity, and a tiny interval divided by many steps can underflow to 0.
  if (!(query.h > 0) || !std::isfinite(query.h))
    return fail(problem, "steps", "steps: the step (t1 - t0) / steps is not a positive finite number");
  return !given[6] || parse_query_sha(values[6], query.runs, problem);
}

// out must hold max_system_query_text bytes; the result is the length without the terminator.
std::size_t format_system_query(const SystemQuery& query, char* out) {
  std::size_t n = 0;
  const auto put = [&](const char* text) {
    // snprintf returns the length it wanted, not what fitted. With 4 bytes left and 6 characters
    // to add, 3 are written and n rises by 6, so it is pulled back to the terminator, and later
    // puts add nothing.
    const int written = std::snprintf(out + n, max_system_query_text - n, "%s", text);
    if (written > 0) n += static_cast<std::size_t>(written);
    if (n >= max_system_query_text) n = max_system_query_text - 1;
  };
  put("system=");
  for (const char* c = query.text; *c != '\0'; ++c) {
    // Unsigned, so a byte above 0x7F prints as two hexadecimal digits: λ in UTF-8 becomes %CE%BB.
    // A negative char would widen to more digits than escaped can hold.
    const unsigned char byte = static_cast<unsigned char>(*c);
    char escaped[4] = {*c, '\0'};
    if (!unreserved(byte)) std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
    put(escaped);
  }
  put("&start=");
  put(query.y0_text);
  put(",");
  put(query.y1_text);
  put("&t0=");
  put(query.t0_text);
  put("&t1=");
  put(query.t1_text);
  put("&methods=");
  for (int i = 0; i < query.runs.method_count; ++i) {
    if (i > 0) put(",");
    put(query.runs.methods[i]->id);
  }
  char steps[32];
  std::snprintf(steps, sizeof steps, "&steps=%ld", query.runs.steps);
  put(steps);
  return n;
}
