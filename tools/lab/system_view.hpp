#pragma once

#include <cstdio>

#include "computed_reference.hpp"
#include "plot.hpp"

// The lab on a system the learner types (system_query.hpp), as the
// built-in models' view (lab_view.hpp) holds it, as one JSON object on
// `out`:
//   {"query" (the link text without hashes), "model": "system", "system",
//    "start", "t0", "t1" (the fields as typed), "steps",
//    "sha", "about", "step", "truth", "truth_plain", "runs": [{"method",
//    "label", "download", "heading", "table"}...], "convergence" (where
//    the lab's reference is known), "plots": the phase plane, its
//    direction field the system's right-hand side at t0, y0 and y1
//    against t (these three zoom), the error against t and the two
//    convergence plots (where the reference is known), and the stability
//    regions, WIDTH x HEIGHT pixels}
// or {"problem": {"field", "message"}}: a query that names no experiment,
// or a run whose state stops being finite, said with its step and time.
// False where a text did not fit (said on stderr).
// Its errors are measured against the lab's own reference
// (system_truth.hpp), made within `reference_budget` right-hand-side
// evaluations; with them come "convergence", the study's table, and the
// plots of the errors and the study.
bool write_system_view(const char* query_text, PlotSize size, std::FILE* out,
                       long long reference_budget = default_reference_budget);

// Every state of the run of `method` on the system `query_text` names, as
// the row "1.txt" holds for it: the bytes of `slopes-runs system`. With
// `progress`, "progress ROWS TOTAL TEXT" lines on stderr. 0 when every
// state is written; 1, said on stderr with its step and time, when a state
// is not finite (the rows before it are written); 2 for a query that names
// no run, said on stderr.
int write_system_trajectory(const char* method, const char* query_text, bool progress, std::FILE* out);

// Step N of each run of the typed system QUERY names, slope by slope, as
// the JSON of step_view.hpp (without "exact": the lab knows no solution of
// a typed system); {"problem"} for a query that names no experiment or an
// N that is not one of its steps. Each step is taken by the run's own
// stepper (system_stages.hpp).
bool write_system_step_view(const char* query_text, const char* n_text, PlotSize size, std::FILE* out);

// Plot `id` of the typed system's view QUERY names, zoomed as
// write_zoomed_view (lab_view.hpp) zooms a model's: {"plot"} or
// {"problem"}. True: whatever is wrong is in the JSON.
bool write_system_zoom(const char* query_text, const char* id, const char* window_text, const char* move_text,
                       PlotSize size, std::FILE* out);

// The lab's reference of the typed system QUERY names held against the
// truth the lab has for the built-in model MODEL (its exact solution, or
// its reference read from `references`) at every state the reference
// keeps: the largest difference on `out`; 0 when it is within the
// difference of the reference's two finest levels, which met their goal,
// at every state; 1, said on stderr, otherwise; 2 for a wrong query.
int check_system_reference(const char* query_text, const char* model_id, const char* references, std::FILE* out);
