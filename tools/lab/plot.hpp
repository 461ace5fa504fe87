#pragma once

#include <cmath>

#include "json_out.hpp"

// A plot as the page draws it: every coordinate in pixels of a canvas of
// the given size, every tick label as text, made here so that the page
// only draws. Written as one JSON object:
//   {"id", "title", "width", "height", "frame": [left, top, width, height],
//    "colours": [the colour keys of its data], "items": [...], "alt": what
//    it shows in words and numbers, for whoever cannot see it; and on a
//    plot that zooms, "window": its axes' bounds x_lo,x_hi,y_lo,y_hi as
//    hexadecimal floats (plot_window.hpp), "zoomed": whether they are
//    other than the whole view's}
// where an item is a path {"kind": "path", "colour", "width", "dash":
// "solid" | "dashed" | "dotted", "clip", "points": [x0, y0, x1, y1, ...]},
// a marker {"kind": "marker", "colour", "x", "y"} or a text {"kind":
// "text", "x", "y", "align", "baseline", "text", "font": "title" |
// "label", "rotate" (optional, radians)}. Colour keys are a method's id or
// "exact", "roundoff", "axis" and "grid", which the page turns into colours.

struct PlotSize {
  int width;
  int height;
};

// The data range an axis shows and where it lies on the canvas; on a
// logarithmic axis lo and hi are 10^decade_lo and 10^decade_hi.
struct Axis {
  bool log;
  double lo;
  double hi;
  int decade_lo;
  int decade_hi;
  double from;  // pixel of lo
  double to;    // pixel of hi
  // Linear ticks at multiples of multiplier * 10^exponent.
  int multiplier;
  int exponent;
};

// Pixels between the frame and the canvas' edges.
constexpr double plot_margin_left = 66;
constexpr double plot_margin_right = 14;
constexpr double plot_margin_top = 28;
constexpr double plot_margin_bottom = 40;
// The right margin of a plot with a second axis there.
constexpr double plot_margin_right_axis = 66;

// The frame's width in pixels: the most points a line of the plot needs.
int frame_width(PlotSize size);

// Whether a value can be placed on a plot: finite, and below 10^150 in
// size (a run that diverges leaves the plot there, and every span of
// values stays finite).
bool plottable(double value);

// The smallest and largest plottable values taken; empty until one is.
struct Range {
  double lo = INFINITY;
  double hi = -INFINITY;
  void take(double v) {
    if (!plottable(v)) return;
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  void take_positive(double v) {
    if (v > 0) take(v);
  }
  bool empty() const { return !(lo <= hi); }
};

// A linear axis over [lo, hi] grown by `margin` of its span on each side,
// ticks at 1, 2 or 5 times a power of ten, about six of them.
Axis linear_axis(double lo, double hi, double margin);
// A logarithmic axis over whole decades around [lo, hi], lo > 0.
Axis log_axis(double lo, double hi);
// Two linear axes with one scale, a pixel the same length of data on both,
// holding [x_lo, x_hi] and [y_lo, y_hi] centred, in a frame of the size
// given; one tick step for both.
void equal_axes(double x_lo, double x_hi, double y_lo, double y_hi, double width, double height, Axis& x, Axis& y);
// Two linear axes side by side, one over [a_lo, a_hi] and one over
// [b_lo, b_hi], each grown by `margin` of its span, with their zeros at the
// same height, so that a curve of either crosses zero where it seems to.
void level_zero_axes(double a_lo, double a_hi, double b_lo, double b_hi, double margin, Axis& a, Axis& b);

class PlotWriter {
 public:
  // Starts the plot's object; its axes are set by set_axes, which also
  // draws them. `colours`: the data's colour keys, nullptr-terminated.
  // `margin_right`: plot_margin_right_axis where a second axis is set.
  PlotWriter(JsonOut& json, const char* id, const char* title, PlotSize size, const char* const* colours,
             double margin_right = plot_margin_right);
  void set_axes(Axis x, Axis y, const char* x_title, const char* y_title, bool x_reversed = false);
  // A second y axis, on the right, for the lines begun with `right`.
  void set_right_axis(Axis y, const char* title);
  // Makes the plot one that zooms: its axes' bounds are written with it
  // for the page to send back with a move. `zoomed`: a window other than
  // the whole view's, whose lines are cut at the frame, so that no point
  // lies outside it (a plot saved as SVG holds only what it shows).
  void zoomable(bool zoomed);

  // A line through data points; a point the axes cannot show (not finite,
  // or not positive on a logarithmic axis) breaks it in two.
  void begin_line(const char* colour, const char* width, const char* dash, bool right = false);
  void point(double x, double y);
  void end_line();
  void marker(const char* colour, double x, double y);
  // An arrow from the data point (x0, y0) to (x1, y1): its shaft and a head
  // 8 pixels long, in the colour given; nothing where an end is not shown
  // or the two ends are one pixel.
  void arrow(const char* colour, double x0, double y0, double x1, double y1);
  // A segment `length` pixels long centred on the data point (x, y), along
  // the direction (dx, dy) in data units as the axes show it: a direction
  // field's mark, in the colour "field". Nothing where the direction is
  // zero or not finite, or the point is not shown.
  void direction(double x, double y, double dx, double dy, double length);
  // A note starting just below and to the right of the data point (x, y).
  void note(double x, double y, const char* text);
  // A note centred just above the middle, as drawn, of the segment from
  // (x0, y0) to (x1, y1); nothing where an end is not shown.
  void note_between(double x0, double y0, double x1, double y1, const char* text);
  // Ends the plot with its text alternative.
  void finish(const char* alt);

 private:
  double x_pixel(double x) const;
  double y_pixel(double y) const;
  void text(double x, double y, const char* align, const char* baseline, const char* text, const char* font,
            const char* rotate = nullptr);
  void segment(const char* colour, double x0, double y0, double x1, double y1, const char* dash, bool clip);
  enum class Side { bottom, left, right };
  // Draws the axis' ticks; returns the power of ten its labels are
  // written in (0: as they are).
  int draw_ticks(const Axis& axis, Side side);

  JsonOut& json_;
  PlotSize size_;
  double left_, top_, right_, bottom_;
  Axis x_{};
  Axis y_{};
  Axis right_y_{};
  // The line being drawn: its style, and whether a path of it is open.
  const char* colour_ = "";
  const char* width_ = "";
  const char* dash_ = "";
  bool in_path_ = false;
  bool on_right_ = false;
  bool zoomable_ = false;
  bool zoomed_ = false;
  // The last point of the line, in pixels, where a zoomed line has one.
  bool has_last_ = false;
  double last_x_ = 0;
  double last_y_ = 0;
  void open_path();
  void close_path();
  void clipped_point(double px, double py);
};
