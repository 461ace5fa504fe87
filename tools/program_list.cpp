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
  return first_with_method(program.method->id) == &program;
}

bool ProgramList::introduces_model(const Program& program) const {
  return first_with_model(program.model->id) == &program;
}
