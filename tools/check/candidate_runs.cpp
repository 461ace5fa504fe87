/*
 * Turns a table's row count, the user's request and the table's banner into an ordered list of
 * runs to try. candidate_runs picks the method, model and step count of each run, the programs'
 * own runs first and then the grid of models, counts and methods, and add checks the fit, drops
 * repeats and builds the experiment. Since the first copy of a run is the one kept, the order of
 * the calls to add is the order of preference. request_problem tests the names and the count;
 * candidate_runs does not report an unknown name, it just returns an empty list.
 */
#include "candidate_runs.hpp"

#include <cstring>

#include "tools/program_list.hpp"

namespace {

// The counts tried for a model, the own count first: times 2^k, k from -3
// to 7, where that is a whole count.
std::vector<long> counts_for(long own) {
  std::vector<long> counts = {own};
  for (int k = -3; k <= 7; ++k) {
    if (k == 0) continue;
    // Dividing by 2^-k must leave no remainder: an own count of 100 gives 25 and 50 but skips k =
    // -3, as 100 % 8 is 4.
    if (k < 0 && own % (1L << -k) != 0) continue;
    const long count = k < 0 ? own >> -k : own << k;
    if (count <= max_experiment_steps) counts.push_back(count);
  }
  return counts;
}

long own_count(RunPlan (*own_plan)()) {
  const RunPlan plan = own_plan();
  // Widened before multiplying, so that the product is formed in long.
  return static_cast<long>(plan.steps_per_block) * plan.block_count;
}

std::string trimmed(const char* text) {
  std::string s(text);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
  return s.substr(start);
}

bool allowed(const char* named, const char* id) { return named == nullptr || std::strcmp(named, id) == 0; }

// rows 0: any length, a row a step.
void add(std::vector<Candidate>& candidates, const Method& method, const Model& model, long steps, long rows) {
  // The rows include the initial state, so they span rows - 1 intervals: 1000 steps fit 101 rows
  // with a stride of 10, but not 301 rows, as 1000 % 300 is 100.
  if (rows != 0 && (rows < 2 || steps % (rows - 1) != 0)) return;
  // Methods and models are compared by address, so callers must pass the program list's own
  // objects, not copies.
  for (const Candidate& c : candidates)
    if (c.experiment.method == &method && c.experiment.model == &model && c.experiment.steps == steps) return;
  Candidate candidate;
  // A non-null result means that the experiment was refused; the run is then left out without a
  // message.
  if (make_experiment(method.id, model.id, steps, candidate.experiment) != nullptr) return;
  candidate.layout = {steps, rows == 0 ? 1 : steps / (rows - 1), false};
  candidates.push_back(candidate);
}

}  // namespace

bool names_a_program(const std::string& banner) {
  for (const Program* program : program_list)
    if (!banner.empty() && trimmed(program->plan().banner) == trimmed(banner.c_str())) return true;
  return false;
}

const char* request_problem(const RunRequest& request, std::string& why) {
  const auto ids = [](bool methods) {
    std::string list;
    if (!methods) {
      for (std::size_t m = 0; m < program_list.model_count(); ++m)
        list += (list.empty() ? "" : ", ") + std::string(program_list.model_at(m).model->id);
      return list;
    }
    for (const Program* program : program_list)
      if (program_list.introduces_method(*program)) list += (list.empty() ? "" : ", ") + std::string(program->method->id);
    return list;
  };
  if (request.method != nullptr && program_list.first_with_method(request.method) == nullptr) {
    why = "--method " + std::string(request.method) + ": unknown method (the methods: " + ids(true) + ")";
    // The returned text lives in why, so it holds only as long as the caller keeps that string
    // unchanged.
    return why.c_str();
  }
  ModelEntry entry;
  if (request.model != nullptr && !program_list.find_model(request.model, entry)) {
    why = "--model " + std::string(request.model) + ": unknown model (the models: " + ids(false) + ")";
    return why.c_str();
  }
  // Zero means that no count was asked for and passes; a negative count is refused here.
  if (request.steps != 0 && (request.steps < 1 || request.steps > max_experiment_steps)) {
    why = "--steps " + (request.steps_text ? std::string(request.steps_text) : std::to_string(request.steps)) +
          ": the step count must be from 1 to " +
          std::to_string(max_experiment_steps);
    return why.c_str();
  }
  return nullptr;
}

std::vector<Candidate> candidate_runs(long rows, const RunRequest& request, const std::string& banner) {
  std::vector<Candidate> candidates;
  std::vector<const Program*> programs;
  // The program whose banner heads the table first, then the list.
  for (const Program* program : program_list)
    if (!banner.empty() && trimmed(program->plan().banner) == trimmed(banner.c_str())) programs.push_back(program);
  // A program matched by banner is now in the vector twice; add ignores the second.
  for (const Program* program : program_list) programs.push_back(program);

  for (const Program* program : programs) {
    if (!allowed(request.method, program->method->id) || !allowed(request.model, program->model->id)) continue;
    const long steps = request.steps != 0 ? request.steps : own_count(program->plan);
    add(candidates, *program->method, *program->model, steps, rows);
  }
  for (std::size_t m = 0; m < program_list.model_count(); ++m) {
    const ModelEntry with_model = program_list.model_at(m);
    if (!allowed(request.model, with_model.model->id)) continue;
    // A named count replaces the whole series, and the count of one step a row is then not added
    // either.
    std::vector<long> counts =
        request.steps != 0 ? std::vector<long>{request.steps} : counts_for(own_count(with_model.plan));
    // A count typed into the lab, with every state a row.
    if (request.steps == 0 && rows != 0 && rows - 1 <= max_experiment_steps) counts.push_back(rows - 1);
    for (long steps : counts) {
      for (const Program* with_method : program_list) {
        if (!program_list.introduces_method(*with_method) || !allowed(request.method, with_method->method->id)) continue;
        add(candidates, *with_method->method, *with_model.model, steps, rows);
      }
    }
  }
  return candidates;
}

std::vector<Candidate> runs_of_any_length(const RunRequest& request, const std::string& banner) {
  return candidate_runs(0, request, banner);
}
