/*
 * Answers lookups by scanning the list in order and comparing ids as text. A model belongs to the
 * first program that uses it; counting, indexing and searching models all rest on that one test,
 * so their order agrees.
 */
#include "program_list.hpp"

#include <cstring>

const Program* ProgramList::find(const char* name) const {
  for (const Program* program : *this)
    if (std::strcmp(program->name, name) == 0) return program;
  return nullptr;
}

const Program* ProgramList::first_with_method(const char* id) const {
  for (const Program* program : *this)
    if (std::strcmp(program->method->id, id) == 0) return program;
  return nullptr;
}

const Program* ProgramList::first_with_model(const char* id) const {
  for (const Program* program : *this)
    if (std::strcmp(program->model->id, id) == 0) return program;
  return nullptr;
}

bool ProgramList::introduces_method(const Program& program) const {
  // Compares addresses, so `program` must be the list's own entry, not a copy.
  return first_with_method(program.method->id) == &program;
}

bool ProgramList::introduces_model(const Program& program) const {
  return first_with_model(program.model->id) == &program;
}

std::size_t ProgramList::model_count() const {
  std::size_t count = own_model_count_;
  for (const Program* program : *this)
    if (introduces_model(*program)) ++count;
  return count;
}

ModelEntry ProgramList::model_at(std::size_t i) const {
  for (const Program* program : *this) {
    if (!introduces_model(*program)) continue;
    if (i == 0) return {program->model, program->plan, program};
    --i;
  }
  // i has dropped by one for each program model passed: with 3 of them, i = 4 gives
  // own_models_[1]. i must be below model_count().
  return own_models_[i];
}

bool ProgramList::find_model(const char* id, ModelEntry& entry) const {
  for (std::size_t i = 0; i < model_count(); ++i) {
    // Overwritten on each try, so after false `entry` may hold a model that did not match.
    entry = model_at(i);
    if (std::strcmp(entry.model->id, id) == 0) return true;
  }
  return false;
}
