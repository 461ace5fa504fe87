#pragma once

#include <cstdio>

#include "harness/catalog.hpp"
#include "json_out.hpp"
#include "plot.hpp"
#include "tools/step_stages.hpp"

// Step n of each run of the experiment QUERY names, slope by slope, as
// the page's step view shows it; one JSON object on `out`:
//   {"n", "steps" (as text), "methods": [{"method", "label", "weights"
//    (the stages' weights in words: "1/2, 1/2"),
//    "start": {"t", "y"} (the programs' console digits), "start_hex": "t,y0,y1",
//    "stages": [{"t", "point", "slope" (digits), "t_hex", "point_hex",
//                "slope_hex" ("y0,y1" or "f0,f1" in hexadecimal floats)}],
//    "next": {"t", "y"}, "next_hex": "t,y0,y1" (the run's state n + 1),
//    "combined": the step's own slope, (y(n+1) - y(n)) / h, in digits,
//    "exact": the exact state n + 1, where the model's solution is known
//    exactly, "plot": plot.hpp's object}]}
// or {"problem": {"field", "message"}} for a query that names no
// experiment or an n that is not one of its steps (0 ... steps - 1).
// Each step is taken by the run's own stepper (tools/step_stages.hpp).
bool write_step_view(const char* query_text, const char* n_text, PlotSize size, const char* references,
                     std::FILE* out);

// One run's object of "methods" above: step's stages, its end, its own
// slope and its plot; `exact` the exact state n + 1, where known.
void write_step_method(JsonOut& json, const Method& method, const StepStages& step, double h, const State* exact,
                       PlotSize size);
