#pragma once

#include "json_out.hpp"
#include "lab_view_data.hpp"
#include "plot.hpp"
#include "plot_window.hpp"
#include "tools/step_stages.hpp"

// The view's plots, each method in its colour: the phase plane with one
// scale on both axes, y0 and y1 against t, each with the truth dashed; and
// where the truth is known, the error against t on a logarithmic scale and
// the convergence study against h and against right-hand-side
// evaluations, log-log, with each method's order as a guide, the round-off
// scale and this run ringed. Written as a JSON array's items.
void write_lab_plots(JsonOut& json, const LabViewData& data, PlotSize size);

// The plots of the view that zoom: "phase", "y0" and "y1".
bool zoomable_plot(const char* id);
// The window the view shows plot `id` over (its axes' bounds), and
// whether its axes keep one scale.
void whole_plot_window(const LabViewData& data, PlotSize size, const char* id, PlotWindow& window, bool& one_scale);
// Plot `id` over `window`, its lines cut at the frame, its scales one
// where the whole view's are (`one_scale`, as whole_plot_window says);
// with no window, the view's own plot. One JSON object.
void write_zoomed_plot(JsonOut& json, const LabViewData& data, PlotSize size, const char* id,
                       const PlotWindow* window, bool one_scale);

// A program's own run, one method, as its panel shows it: where the
// model's exact solution is a circle, the phase plane with that circle and
// the radius against t; otherwise y0 and y1 against t on two axes whose
// zeros are level. Written as a JSON array's items.
void write_program_plots(JsonOut& json, const LabViewData& data, PlotSize size);

// One step of a run in the phase plane, slope by slope: each slope an
// arrow from where it is taken to where a whole step h along it would
// lead, the step from state n to state n + 1 dashed with its end ringed,
// and the exact state n + 1 where one is given. One JSON object.
void write_step_plot(JsonOut& json, const StepStages& step, const Method& method, double h, const State* exact,
                     PlotSize size);
