#pragma once

#include <cstddef>

#include "harness/catalog.hpp"

// An experiment of the lab as its link names it, the text after "#lab?":
//   model=rotation&methods=euler,runge-kutta&steps=4800&sha=euler:<64 hex>,...
// Every field name=value, separated by "&", values %-escaped or not; model,
// methods and steps required, sha (the SHA-256 of a run's "1.txt" per
// method, each method one of those run) optional. The page's controls
// give the same text, so links and controls share one check.
constexpr int max_lab_methods = 16;
constexpr std::size_t sha256_hex_digits = 64;

struct LabQuery {
  const Model* model;
  int method_count;
  const Method* methods[max_lab_methods];
  long steps;
  // Lower-case hexadecimal, "" where the link gives none for that method.
  char sha[max_lab_methods][sha256_hex_digits + 1];
};

// What is wrong with a query: the field to show it beside ("model",
// "methods", "steps", "sha", or "link" for the query as a whole) and one
// sentence that names the problem.
struct QueryProblem {
  const char* field;
  // Room for a typed system's longest message (system_text.hpp), which
  // lists the names known where a name is not.
  char message[2800];
};

// Fills `query`, or `problem` and returns false.
bool parse_lab_query(const char* text, LabQuery& query, QueryProblem& problem);

// The parts of the check that the typed systems' queries share
// (system_query.hpp): a value with its %XX escapes undone, NUL-terminated
// and cut at `capacity` - 1 bytes; the methods, the step count and the
// hashes (once the methods are known), each into `query`.
void unescape_query_value(const char* begin, const char* end, char* out, std::size_t capacity);
bool parse_query_methods(const char* text, LabQuery& query, QueryProblem& problem);
bool parse_query_steps(const char* text, LabQuery& query, QueryProblem& problem);
bool parse_query_sha(const char* text, LabQuery& query, QueryProblem& problem);

// The query's text without its hashes: model=...&methods=...&steps=...
// Writes at most max_query_text characters and a terminating NUL.
constexpr std::size_t max_query_text = 1024;
std::size_t format_lab_query(const LabQuery& query, char* out);
