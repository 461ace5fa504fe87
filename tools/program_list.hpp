#pragma once

#include <cstddef>

#include "harness/catalog.hpp"

// Every program of the build, in the order of SLOPES_PROGRAMS in the top
// CMakeLists.txt, from which CMake writes the entries; and the methods and
// models they use, each once, in the order of the first program to use it.
class ProgramList {
 public:
  constexpr ProgramList(const Program* const* entries, std::size_t count) : entries_(entries), count_(count) {}
  const Program* const* begin() const { return entries_; }
  const Program* const* end() const { return entries_ + count_; }
  std::size_t size() const { return count_; }

  // nullptr where no program of the list has that name or id.
  const Program* find(const char* name) const;
  const Program* first_with_method(const char* id) const;
  const Program* first_with_model(const char* id) const;

  // Whether `program` is the first of the list to use its method (model):
  // walking the list with these visits each method (model) once.
  bool introduces_method(const Program& program) const;
  bool introduces_model(const Program& program) const;

 private:
  const Program* const* entries_;
  std::size_t count_;
};

extern const ProgramList program_list;
