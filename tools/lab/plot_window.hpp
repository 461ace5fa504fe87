#pragma once

#include <cstddef>

#include "plot.hpp"

// The part of the data plane a zoomed plot shows, and how the page moves
// it: the page sends the window it was given (its bounds as hexadecimal
// floats, exact both ways) and a move in the canvas' pixels, and the
// module makes the new window in binary64, in the fixed order below. The
// page converts no coordinate to a number it shows: every tick and label
// of the new window is laid out here.
struct PlotWindow {
  double x_lo;
  double x_hi;
  double y_lo;
  double y_hi;
};

// "whole" (the plot as the view first lays it out), or four hexadecimal
// floats x_lo,x_hi,y_lo,y_hi as format_plot_window writes them.
constexpr std::size_t max_window_text = 4 * 24 + 3;
std::size_t format_plot_window(const PlotWindow& window, char* out);

// How a window moves, in the canvas' whole pixels (the plot's width and
// height, not the screen's):
//   none                 the window as it is
//   box:X0,Y0,X1,Y1      the box between two corners, cut to the frame
//   in, out              half or twice the span each way, about the centre
//   in:X,Y, out:X,Y      the same about the data point under pixel (X, Y),
//                        which stays under it (a wheel's turn)
//   left, right, up, down  a quarter of the span that way (the data
//                        further left comes into view for "left")
enum class MoveKind { none, box, in, out, left, right, up, down };
struct WindowMove {
  MoveKind kind;
  bool at_point;  // in:X,Y or out:X,Y
  long x0, y0, x1, y1;
};

struct WindowProblem {
  char message[240];
};

// "whole" sets `whole`; otherwise the four bounds, checked: each finite
// and plottable, each low below its high, each span wide enough that a
// tick label still tells its ticks apart.
bool parse_plot_window(const char* text, bool& whole, PlotWindow& window, WindowProblem& problem);
bool parse_window_move(const char* text, WindowMove& move, WindowProblem& problem);

// Where the frame of a plot of `size` lies, in pixels: left, top, right,
// bottom (as PlotWriter places it with the plot_margin_right margin).
struct FramePixels {
  double left, top, right, bottom;
};
FramePixels frame_pixels(PlotSize size);

// The window `move` makes of `from` in a frame placed at `frame`. With
// `one_scale` a box is widened along one axis, about its centre, to the
// frame's proportions, so that a pixel stays the same length of data on
// both axes. A box less than 3 pixels either way, or a window whose span
// is below what its labels can tell apart or beyond what a plot can hold,
// is a problem; `to` is then left as it was.
bool move_plot_window(const PlotWindow& from, const WindowMove& move, const FramePixels& frame, bool one_scale,
                      PlotWindow& to, WindowProblem& problem);

// The axes of a window: its bounds exactly, ticks at 1, 2 or 5 times a
// power of ten, about six to an axis; with `one_scale` one step for both,
// the wider axis's, as equal_axes gives the whole view.
void window_axes(const PlotWindow& window, bool one_scale, PlotSize size, Axis& x, Axis& y);
