#pragma once

#include <cstdio>

#include "lab_query.hpp"
#include "plot.hpp"

// Everything the page shows of an experiment, as one JSON object on `out`:
//   {"query": the experiment's link text without hashes, "model", "steps"
//    (as text), "sha": [{"method", "sha256"}] (the link's hashes, checked),
//    "about", "step" (h as a decimal and in hexadecimal, and how it was
//    made), "truth" (what the errors are measured against, in full),
//    "truth_plain" (the same in one plain sentence),
//    "runs": [{"method", "label", "download", "heading", "table"}...],
//    "convergence": the study's table (absent without a truth),
//    "plots": [plot.hpp's objects]}
// or, for a query that names no experiment, {"problem": {"field",
// "message"}}. `references`: the directory of the shipped references.
// False where a text did not fit (said on stderr): the view is not whole.
bool write_lab_view(const char* query_text, PlotSize size, const char* references, std::FILE* out);

// One plot of the view, zoomed: the experiment QUERY names, its plot `id`
// (lab_plots.hpp's zoomable_plot) over the window that `move` makes of
// `window` (plot_window.hpp: "whole" or the window the page was given
// with the plot), as one JSON object {"plot": plot.hpp's object} or
// {"problem": {"field", "message"}}, the field "zoom" for a window, a move
// or a plot that cannot be. True: whatever is wrong is in the JSON.
bool write_zoomed_view(const char* query_text, const char* id, const char* window, const char* move, PlotSize size,
                       const char* references, std::FILE* out);

// {"problem": {"field", "message"}}: what is wrong and beside which field
// the page shows it, as the last member of an object it then ends.
void write_lab_problem(JsonOut& json, const char* field, const char* message);

// The same run's table, as the view holds it; false, said on stderr, for
// a run that cannot be.
bool write_run_table(const char* method, const char* model, long steps, const char* references, std::FILE* out);

// The same convergence table, for the query's model and methods; false,
// said on stderr, where the model has no truth.
bool write_convergence_table(const LabQuery& query, const char* references, std::FILE* out);

// The panel of the program `name` (tools/program_list.hpp): its own run on
// the run driver's walk, described and plotted, as one JSON object:
//   {"name", "method", "model", "about" (the method and the model in
//    words), "plan" (start, step count, h, the last t and, on a circle,
//    its radius), "banner" (what the program's banner says in English),
//    "download" (the name its "1.txt" is offered under), "plots":
//    [plot.hpp's objects]}
// False, said on stderr, for a name not in the list or a text that did not
// fit.
bool write_program_view(const char* name, PlotSize size, const char* references, std::FILE* out);
