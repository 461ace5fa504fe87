#pragma once

// What the page says of the programs' parts in words, by the ids of the
// catalog (harness/catalog.hpp): each method and model in a phrase, and
// what each method's program banner says in English (the banners are
// Russian in Latin letters). nullptr for an id it has no words for; the
// page then names the part by its label alone.
struct MethodWords {
  const char* id;
  const char* about;           // "one slope per step, taken at its start"
  const char* banner_meaning;  // "C++ program: simple Euler method"
};

struct ModelWords {
  const char* id;
  const char* about;  // "the rotation y0' = −y1, y1' = y0"
  // Its exact solution is the circle through the start: its runs are
  // shown by their distance from the origin.
  bool circle;
};

const MethodWords* method_words(const char* id);
const ModelWords* model_words(const char* id);
