/*
 * Turns the text of a link's query, name=value fields joined by &, into a LabQuery, and writes a
 * LabQuery back as such text. The text is cut at & and at the first = before its %XX escapes are
 * undone, then each value goes to the parser of its field. Parsers return true, or false through
 * fail, which leaves the field's name and a message in the QueryProblem; the query may then be
 * partly filled. Hashes are matched against the methods already stored in the query, so methods
 * are parsed before sha.
 */
#include "lab_query.hpp"

#include <cstdio>
#include <cstring>

#include "tools/experiment.hpp"
#include "tools/program_list.hpp"

namespace {

// A piece of the query text: [begin, end).
struct Span {
  const char* begin;
  const char* end;
  std::size_t size() const { return static_cast<std::size_t>(end - begin); }
  bool is(const char* word) const { return size() == std::strlen(word) && std::memcmp(begin, word, size()) == 0; }
};

// Returns 0 to 15, or -1 for a character that is no hexadecimal digit; both cases of letter are
// taken.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value with its %XX escapes undone, NUL-terminated, cut at `capacity`
// - 1 characters (longer values are wrong anyway; the cut shows in the
// message).
void unescape(Span value, char* out, std::size_t capacity) {
  std::size_t n = 0;
  for (const char* p = value.begin; p < value.end && n + 1 < capacity; ++p) {
    // An escape counts only when two hexadecimal digits follow within the value: "%2C" gives 2 *
    // 16 + 12 = 44, a comma, while "%4" at the end or "%zz" is copied as it stands. A + is copied
    // too, not turned into a space.
    if (*p == '%' && value.end - p >= 3 && hex_value(p[1]) >= 0 && hex_value(p[2]) >= 0) {
      out[n++] = static_cast<char>(hex_value(p[1]) * 16 + hex_value(p[2]));
      // The loop's own ++p passes the third character of the escape.
      p += 2;
    } else {
      out[n++] = *p;
    }
  }
  out[n] = '\0';
}

// A value quoted for a message: at most 40 characters of it.
void quoted(const char* text, char* out, std::size_t capacity) {
  const std::size_t length = std::strlen(text);
  if (length <= 40) {
    std::snprintf(out, capacity, "\"%s\"", text);
  } else {
    // At most 40 + 3 + 2 = 45 characters come out, so the 64-byte buffers of the callers hold it
    // with its NUL.
    std::snprintf(out, capacity, "\"%.40s...\"", text);
  }
}

// Returns false so that a parser can report and leave in one statement. The format takes at most
// two %s, and text from the link goes in only as an argument, never as the format. `field` is kept
// as a pointer, so it must outlive the problem; the callers pass string literals.
bool fail(QueryProblem& problem, const char* field, const char* format, const char* a = "", const char* b = "") {
  problem.field = field;
  std::snprintf(problem.message, sizeof problem.message, format, a, b);
  return false;
}

// "a, b or c": the ids the list knows, of its methods or its models.
void known_ids(bool methods, char* out, std::size_t capacity) {
  std::size_t n = 0;
  out[0] = '\0';
  const auto add = [&](const char* id) {
    // snprintf returns the length it wanted, so n passes capacity once the list is cut; the test
    // then stops further ids and keeps capacity - n from wrapping round.
    if (n < capacity) n += static_cast<std::size_t>(std::snprintf(out + n, capacity - n, "%s%s", n == 0 ? "" : ", ", id));
  };
  if (!methods) {
    for (std::size_t m = 0; m < program_list.model_count(); ++m) add(program_list.model_at(m).model->id);
    return;
  }
  for (const Program* program : program_list)
    if (program_list.introduces_method(*program)) add(program->method->id);
}

// On success stores the list's own model pointer; an empty name gets a message of its own, since
// quoting it would show only "".
bool parse_model(const char* text, LabQuery& query, QueryProblem& problem) {
  char known[256];
  known_ids(false, known, sizeof known);
  ModelEntry entry;
  if (!program_list.find_model(text, entry)) {
    char shown[64];
    quoted(text, shown, sizeof shown);
    return text[0] == '\0' ? fail(problem, "model", "model: none given; choose one of %s", known)
                           : fail(problem, "model", "model: no model is called %s; choose one of %s", shown, known);
  }
  query.model = entry.model;
  return true;
}

// Fills query.methods in the order of the text, starting again from zero, so an index here is also
// the index of the method's hash in query.sha.
bool parse_methods(const char* text, LabQuery& query, QueryProblem& problem) {
  char known[256];
  known_ids(true, known, sizeof known);
  if (text[0] == '\0') return fail(problem, "methods", "methods: none chosen; choose at least one of %s", known);
  query.method_count = 0;
  const char* p = text;
  for (;;) {
    const char* comma = std::strchr(p, ',');
    const std::size_t length = comma ? static_cast<std::size_t>(comma - p) : std::strlen(p);
    char id[64];
    // The id must fit with its NUL, so 64 characters or more are refused before the copy.
    if (length >= sizeof id) {
      char shown[64];
      quoted(p, shown, sizeof shown);
      return fail(problem, "methods", "methods: no method is called %s; choose from %s", shown, known);
    }
    std::memcpy(id, p, length);
    id[length] = '\0';
    // Catches "a,,b" as well as a comma at the start or the end.
    if (length == 0) return fail(problem, "methods", "methods: an empty name between commas; choose from %s", known);
    const Program* program = program_list.first_with_method(id);
    if (program == nullptr) {
      char shown[64];
      quoted(id, shown, sizeof shown);
      return fail(problem, "methods", "methods: no method is called %s; choose from %s", shown, known);
    }
    // Repeats are found by comparing method pointers, and before the limit is tested, so a repeat
    // in a full list is reported as a repeat.
    for (int i = 0; i < query.method_count; ++i)
      if (query.methods[i] == program->method) return fail(problem, "methods", "methods: %s is named twice", id);
    if (query.method_count == max_lab_methods) return fail(problem, "methods", "methods: too many");
    query.methods[query.method_count++] = program->method;
    if (!comma) return true;
    p = comma + 1;
  }
}

// Takes decimal digits with spaces or tabs around them. A leading minus is recognised only to give
// a clearer message; a plus sign or a lone "-" is not a whole number.
bool parse_steps(const char* text, LabQuery& query, QueryProblem& problem) {
  static_assert(max_experiment_steps == 1000000, "the messages name the bound");
  const char* begin = text;
  const char* end = text + std::strlen(text);
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t')) --end;
  char shown[64];
  quoted(text, shown, sizeof shown);
  if (begin == end) return fail(problem, "steps", "steps: none given; enter a whole number from 1 to 1000000");
  const bool negative = *begin == '-';
  const char* digits = negative ? begin + 1 : begin;
  bool all_digits = digits < end;
  for (const char* p = digits; p < end; ++p) all_digits = all_digits && *p >= '0' && *p <= '9';
  if (!all_digits) return fail(problem, "steps", "steps: %s is not a whole number; enter one from 1 to 1000000", shown);
  while (digits + 1 < end && *digits == '0') ++digits;
  // Leading zeros are gone by now but the last digit stays, so "000" is still "0" and "0050" is
  // "50". "-0" counts as zero, not as negative.
  const bool zero = end - digits == 1 && *digits == '0';
  if (negative && !zero)
    return fail(problem, "steps", "steps: %s is negative; enter a whole number from 1 to 1000000", shown);
  if (zero) return fail(problem, "steps", "steps: %s is no step at all; enter a whole number from 1 to 1000000", shown);
  // Seven digits reach 10^6; more are above it whatever they are.
  long steps = 0;
  // Seven digits give at most 9999999, which fits any long, so the sum cannot overflow. With more
  // digits steps stays 0, and the digit count alone must refuse the value below.
  if (end - digits <= 7) {
    for (const char* p = digits; p < end; ++p) steps = steps * 10 + (*p - '0');
  }
  if (end - digits > 7 || steps > max_experiment_steps)
    return fail(problem, "steps", "steps: %s is above 1000000, the most the lab runs", shown);
  query.steps = steps;
  return true;
}

// METHOD:HASH,... once the methods are known.
bool parse_sha(const char* text, LabQuery& query, QueryProblem& problem) {
  // Each item is checked between p and end in the text itself; `item` is a copy, cut at 159
  // characters, for messages only.
  const char* p = text;
  for (;;) {
    const char* comma = std::strchr(p, ',');
    const char* end = comma ? comma : p + std::strlen(p);
    const char* colon = static_cast<const char*>(std::memchr(p, ':', static_cast<std::size_t>(end - p)));
    char item[160];
    const std::size_t item_length =
        static_cast<std::size_t>(end - p) < sizeof item ? static_cast<std::size_t>(end - p) : sizeof item - 1;
    std::memcpy(item, p, item_length);
    item[item_length] = '\0';
    char shown[64];
    quoted(item, shown, sizeof shown);
    if (colon == nullptr) return fail(problem, "sha", "sha: %s is not METHOD:HASH", shown);
    int index = -1;
    for (int i = 0; i < query.method_count; ++i) {
      const std::size_t length = std::strlen(query.methods[i]->id);
      // The lengths must agree too, or an id that merely begins with the same letters would match.
      if (static_cast<std::size_t>(colon - p) == length && std::memcmp(p, query.methods[i]->id, length) == 0) index = i;
    }
    if (index < 0) return fail(problem, "sha", "sha: %s names no method of this experiment's", shown);
    const char* hash = colon + 1;
    // The length is settled first, so the copy below reads exactly the digits that were checked.
    bool hex = static_cast<std::size_t>(end - hash) == sha256_hex_digits;
    for (const char* c = hash; hex && c < end; ++c) hex = hex_value(*c) >= 0;
    if (!hex) return fail(problem, "sha", "sha: the hash of %s is not 64 hexadecimal digits", query.methods[index]->id);
    // A non-empty entry means this method already had a hash, so query.sha must be empty when
    // parsing starts.
    if (query.sha[index][0] != '\0') return fail(problem, "sha", "sha: %s has two hashes", query.methods[index]->id);
    for (std::size_t i = 0; i < sha256_hex_digits; ++i) {
      const char c = hash[i];
      // Stored in lower case, so that the same hash has one spelling however it was typed.
      query.sha[index][i] = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    query.sha[index][sha256_hex_digits] = '\0';
    if (!comma) return true;
    p = comma + 1;
  }
}

}  // namespace

void unescape_query_value(const char* begin, const char* end, char* out, std::size_t capacity) {
  unescape({begin, end}, out, capacity);
}
bool parse_query_methods(const char* text, LabQuery& query, QueryProblem& problem) {
  return parse_methods(text, query, problem);
}
bool parse_query_steps(const char* text, LabQuery& query, QueryProblem& problem) {
  return parse_steps(text, query, problem);
}
// Needs query.methods filled and query.sha empty beforehand; parse_lab_query sees to both, other
// callers must do so themselves.
bool parse_query_sha(const char* text, LabQuery& query, QueryProblem& problem) {
  return parse_sha(text, query, problem);
}

// Fields may come in any order, each at most once; model, methods and steps are required, sha is
// optional. The value buffers are static and shared by all calls, so two calls must not overlap.
bool parse_lab_query(const char* text, LabQuery& query, QueryProblem& problem) {
  // Clears hashes left by an earlier parse, which parse_sha would take for repeats.
  query = LabQuery{};
  problem.field = "";
  problem.message[0] = '\0';
  const char* names[] = {"model", "methods", "steps", "sha"};
  constexpr int field_count = 4;
  // The value of each field, escapes undone; whether it was given.
  static char values[field_count][2048];
  // Tells a missing field from an empty one: "steps=" reaches parse_steps and is answered there,
  // while no steps at all is reported as missing from the link.
  bool given[field_count] = {};
  if (text[0] == '\0')
    return fail(problem, "link", "link: nothing after #lab?; it needs model=..., methods=... and steps=...");
  const char* p = text;
  for (;;) {
    const char* amp = std::strchr(p, '&');
    const Span field = {p, amp ? amp : p + std::strlen(p)};
    // Only the first = divides the field; later ones belong to the value. Since & was looked for
    // in the escaped text, "%26" puts an & into a value without ending it.
    const char* equals = static_cast<const char*>(std::memchr(field.begin, '=', field.size()));
    char name[2048];
    unescape({field.begin, equals ? equals : field.end}, name, sizeof name);
    char shown[64];
    quoted(name, shown, sizeof shown);
    if (field.size() == 0) return fail(problem, "link", "link: an empty field between two &");
    if (equals == nullptr) return fail(problem, "link", "link: %s is not a field of the form name=value", shown);
    int index = -1;
    for (int i = 0; i < field_count; ++i)
      if (std::strcmp(name, names[i]) == 0) index = i;
    if (index < 0)
      return fail(problem, "link", "link: no field is called %s; the fields are model, methods, steps and sha", shown);
    if (given[index]) return fail(problem, "link", "link: %s is given twice", names[index]);
    given[index] = true;
    unescape({equals + 1, field.end}, values[index], sizeof values[index]);
    if (!amp) break;
    p = amp + 1;
  }
  // In the order of the fields, so that the first problem is the one shown.
  using Parse = bool (*)(const char*, LabQuery&, QueryProblem&);
  const Parse parses[] = {parse_model, parse_methods, parse_steps};
  for (int i = 0; i < 3; ++i) {
    if (!given[i])
      return fail(problem, names[i], "%s: missing from the link; it needs model=..., methods=... and steps=...",
                  names[i]);
    if (!parses[i](values[i], query, problem)) return false;
  }
  // Comes last because the hashes are matched against the methods parsed above.
  return !given[3] || parse_sha(values[3], query, problem);
}

// `out` must hold max_query_text bytes. Hashes are not written. n counts the length wanted, so
// after a cut it reaches max_query_text or more and the later pieces are skipped; the length
// returned is that of the text really in `out`, without its NUL.
std::size_t format_lab_query(const LabQuery& query, char* out) {
  int n = std::snprintf(out, max_query_text, "model=%s&methods=", query.model->id);
  for (int i = 0; i < query.method_count && n < static_cast<int>(max_query_text); ++i)
    n += std::snprintf(out + n, max_query_text - static_cast<std::size_t>(n), "%s%s", i == 0 ? "" : ",",
                       query.methods[i]->id);
  if (n < static_cast<int>(max_query_text))
    n += std::snprintf(out + n, max_query_text - static_cast<std::size_t>(n), "&steps=%ld", query.steps);
  return n < static_cast<int>(max_query_text) ? static_cast<std::size_t>(n) : max_query_text - 1;
}
