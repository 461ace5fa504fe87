/*
 * Two constant tables are searched by id, and the pointer handed back refers to static storage, so
 * it stays valid for the whole run.
 */
#include "program_texts.hpp"

#include <cstring>

namespace {

const MethodWords methods[] = {
    {"euler", "one slope per step, taken at its start", "C++ program: simple Euler method"},
    {"modified-euler", "an Euler predictor and a corrector with the mean of two slopes",
     "C++ program: modified Euler method"},
    {"runge-kutta", "four slopes per step", "C++ program: Runge-Kutta method"},
};

// The flag holds for the rotation alone: there y0·y0' + y1·y1' = −y0·y1 + y1·y0 = 0, so the
// distance from the origin never changes.
const ModelWords models[] = {
    {"rotation", "the rotation y0' = −y1, y1' = y0", true},
    {"cubic-oscillator", "the damped cubic oscillator y0' = y1, y1' = −(0.15·y1 + 2·y0 + 0.2·y0³)/0.01", false},
    {"stiff-decay", "the stiff linear decay y0' = −50·y0, y1' = −y1", false},
};

template <typename Words, std::size_t count>
const Words* find(const Words (&all)[count], const char* id) {
  // strcmp needs a real string, so id must not be null.
  for (const Words& words : all)
    if (std::strcmp(words.id, id) == 0) return &words;
  return nullptr;
}

}  // namespace

const MethodWords* method_words(const char* id) { return find(methods, id); }
const ModelWords* model_words(const char* id) { return find(models, id); }
