#pragma once

#include <cstddef>

#include "harness/catalog.hpp"

// A model as the tools run it: its runs start from `plan`'s start and take
// its step count and console blocks. `program` is the first program to use
// the model, whose plan that is; nullptr for a model of the tools alone,
// which brings a plan of its own.
struct ModelEntry {
  const Model* model;
  RunPlan (*plan)();
  const Program* program;
};

// Every program of the build, in the order of SLOPES_PROGRAMS in the top
// CMakeLists.txt, from which CMake writes the entries; and the methods and
// models they use, each once, in the order of the first program to use it;
// and the models of the tools alone, which no program uses.
class ProgramList {
 public:
  constexpr ProgramList(const Program* const* entries, std::size_t count, const ModelEntry* own_models,
                        std::size_t own_model_count)
      : entries_(entries), count_(count), own_models_(own_models), own_model_count_(own_model_count) {}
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

  // Every model the tools run, each once: the programs' models in the
  // order of the first program to use each, then the tools' own.
  std::size_t model_count() const;
  ModelEntry model_at(std::size_t i) const;
  // false where no model has that id.
  bool find_model(const char* id, ModelEntry& entry) const;

 private:
  const Program* const* entries_;
  std::size_t count_;
  const ModelEntry* own_models_;
  std::size_t own_model_count_;
};

extern const ProgramList program_list;
