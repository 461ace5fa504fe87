#pragma once

#include <string>
#include <vector>

#include "run_walks.hpp"
#include "tools/experiment.hpp"

// The runs a table may be: the lab's (tools/experiment.hpp) of every method
// on every model of the program list, at each program's own step count and
// that count times 2^k for k from -3 to 7 (the own count first), and, as a
// count typed into the lab, one step a row; of those, the ones whose rows
// the table's row count fits (every stride-th state from the initial one).
// What the user names (method, model, steps) narrows them.

struct RunRequest {
  const char* method = nullptr;  // a method's id, or nullptr for any
  const char* model = nullptr;   // a model's id, or nullptr for any
  long steps = 0;                // 0 for any
  const char* steps_text = nullptr;  // the count as typed, for messages
};

struct Candidate {
  Experiment experiment;
  Layout layout;
};

// Whether a table's banner is a program's own.
bool names_a_program(const std::string& banner);

// Why the request cannot be met (an unknown id, a count out of range), or
// nullptr.
const char* request_problem(const RunRequest& request, std::string& why);

// In order of preference: the programs' own runs first (the program whose
// banner the table carries before them), then by model, count and method in
// the list's order. Empty when none fits.
std::vector<Candidate> candidate_runs(long rows, const RunRequest& request, const std::string& banner);

// The same runs in the same order whatever the table's rows (but for the
// count of one step a row), each laid out a row a step: the runs a table
// may stop short of or run on past.
std::vector<Candidate> runs_of_any_length(const RunRequest& request, const std::string& banner);
