/*
 * Works out which part of the data a zoomable plot shows after a move. The window and the move
 * arrive as text and are parsed, move_plot_window applies one to the other using the frame's pixel
 * edges, and window_axes turns the result into axes; format_plot_window writes a window in the
 * form that parse_plot_window reads. Functions that can fail return false with a message in the
 * WindowProblem, and a window is handed back only once check_window has passed it.
 */
#include "plot_window.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/hex_float.hpp"

namespace {

// A span narrower than this part of its bounds' size would need ticks
// whose labels run past about ten digits, more than a tick's room.
constexpr double narrowest_relative_span = 1e-10;
// Below this a span's pixels would leave the range of a double.
constexpr double narrowest_span = 1e-100;
// The fewest pixels a box spans either way: less is a click, not a box.
constexpr long smallest_box = 3;

// Returns false so that a caller can set the message and give up in one statement; a message too
// long for the array is cut.
bool fail(WindowProblem& problem, const char* message) {
  std::snprintf(problem.message, sizeof problem.message, "%s", message);
  return false;
}

double larger_size(double a, double b) {
  const double fa = std::fabs(a);
  const double fb = std::fabs(b);
  return fa > fb ? fa : fb;
}

// One axis' bounds: finite, plottable, ordered, wide enough.
bool check_span(double lo, double hi, const char* axis, WindowProblem& problem) {
  // Comes first because it turns away NaN and the infinities, so the comparisons below deal with
  // finite numbers.
  if (!plottable(lo) || !plottable(hi)) {
    std::snprintf(problem.message, sizeof problem.message,
                  "zoom: the window's %s bounds are not finite numbers within 10^150, what a plot can hold; reset the view", axis);
    return false;
  }
  if (!(lo < hi)) {
    std::snprintf(problem.message, sizeof problem.message,
                  "zoom: the window's %s span is %s; it must be wider than zero", axis,
                  lo == hi ? "zero" : "negative");
    return false;
  }
  // Two limits, as each misses cases the other catches. Around 1000 the relative one asks for a
  // span of 1e-7, so 5e-8 is refused; from -1e-120 to 1e-120 the span is wide for its bounds but
  // below the absolute limit.
  if (!(hi - lo >= narrowest_span) || !(hi - lo >= narrowest_relative_span * larger_size(lo, hi))) {
    std::snprintf(problem.message, sizeof problem.message,
                  "zoom: the %s axis cannot be zoomed in further: its labels would no longer tell its ticks apart",
                  axis);
    return false;
  }
  return true;
}

// x is checked first, so when both axes are wrong the message is about x.
bool check_window(const PlotWindow& w, WindowProblem& problem) {
  return check_span(w.x_lo, w.x_hi, "x", problem) && check_span(w.y_lo, w.y_hi, "y", problem);
}

// A hexadecimal float as format_hex_float writes it ("0x1.8p+0",
// "-0x0.0000000000001p-1022"); decimals are refused, so that a bound goes
// back and forth unchanged.
// "inf", "-inf", "nan" and "-nan", as format_hex_float writes them, are
// read too, to be refused as bounds by what they are.
bool parse_hex_double(const char* begin, const char* end, double& value) {
  const char* digits = begin < end && *begin == '-' ? begin + 1 : begin;
  const std::size_t rest = static_cast<std::size_t>(end - digits);
  // `end` may point at a comma rather than a terminator, so the length is compared before the
  // letters.
  if (rest == 3 && (std::memcmp(digits, "inf", 3) == 0 || std::memcmp(digits, "nan", 3) == 0)) {
    value = digits[0] == 'i' ? INFINITY : NAN;
    if (digits != begin) value = -value;
    return true;
  }
  // The length test must stay first: it makes sure that both characters looked at belong to this
  // number.
  if (end - digits < 3 || digits[0] != '0' || (digits[1] != 'x' && digits[1] != 'X')) return false;
  // The copy gives strtod a terminator right at the end of this number, so it cannot read on into
  // the next bound.
  char text[64];
  const std::size_t length = static_cast<std::size_t>(end - begin);
  if (length >= sizeof text) return false;
  std::memcpy(text, begin, length);
  text[length] = '\0';
  // Beyond the doubles strtod gives an infinity, refused as one.
  char* stop = nullptr;
  value = std::strtod(text, &stop);
  // All of the text has to be used: in "0x1.8p+0z" strtod stops at the z and the bound is refused.
  return stop == text + length;
}

// "X,Y" or "X0,Y0,X1,Y1": `count` whole numbers of pixels.
bool parse_pixels(const char* text, long* out, int count) {
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    char* stop = nullptr;
    errno = 0;
    const long v = std::strtol(p, &stop, 10);
    // Refuses a place with no digits, a number too large for a long and a pixel more than 100000
    // from zero.
    if (stop == p || errno != 0 || v < -100000 || v > 100000) return false;
    out[i] = v;
    // A comma must follow each number but the last, and the end of the text the last, so too few
    // or too many are refused. "120,80" passes with count 2 and fails with count 4.
    const char want = i + 1 < count ? ',' : '\0';
    if (*stop != want) return false;
    p = stop + 1;
  }
  return true;
}

double clamp(double v, double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; }

// The data under a pixel: lo + span * (the pixel's part of the frame).
double x_at(const PlotWindow& w, const FramePixels& f, double px) {
  // With x from 0 to 10 and a frame from 66 to 586, pixel 196 is 130 / 520 = 0.25 of the way and
  // gives 2.5. This holds for a linear axis that is not reversed.
  return w.x_lo + (w.x_hi - w.x_lo) * ((px - f.left) / (f.right - f.left));
}
// Measured up from the bottom edge, since pixel rows grow downwards while the data grows upwards.
double y_at(const PlotWindow& w, const FramePixels& f, double py) {
  return w.y_lo + (w.y_hi - w.y_lo) * ((f.bottom - py) / (f.bottom - f.top));
}

}  // namespace

// `out` needs room for max_window_text characters and the terminator, which the returned length
// leaves out.
std::size_t format_plot_window(const PlotWindow& window, char* out) {
  std::size_t n = 0;
  const double bounds[] = {window.x_lo, window.x_hi, window.y_lo, window.y_hi};
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out[n++] = ',';
    n += format_hex_float(bounds[i], out + n);
  }
  out[n] = '\0';
  return n;
}

bool parse_plot_window(const char* text, bool& whole, PlotWindow& window, WindowProblem& problem) {
  whole = std::strcmp(text, "whole") == 0;
  // `window` is left untouched here, so the caller has to look at `whole` before using it.
  if (whole) return true;
  double bounds[4];
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    const char* comma = std::strchr(p, ',');
    // The first three bounds must end at a comma and the last must have none after it, so three or
    // five numbers are refused.
    const char* end = i < 3 ? comma : p + std::strlen(p);
    if (end == nullptr || (i == 3 && comma != nullptr) || !parse_hex_double(p, end, bounds[i]))
      return fail(problem,
                  "zoom: the window is not \"whole\" or four hexadecimal floats x_lo,x_hi,y_lo,y_hi; reset the view");
    p = end + 1;
  }
  const PlotWindow read = {bounds[0], bounds[1], bounds[2], bounds[3]};
  if (!check_window(read, problem)) return false;
  window = read;
  return true;
}

bool parse_window_move(const char* text, WindowMove& move, WindowProblem& problem) {
  // Cleared first, so a plain "in" or "out" has at_point false and is taken about the centre of
  // the window.
  move = WindowMove{};
  const struct {
    const char* name;
    MoveKind kind;
  } plain[] = {{"none", MoveKind::none}, {"in", MoveKind::in},       {"out", MoveKind::out}, {"left", MoveKind::left},
               {"right", MoveKind::right}, {"up", MoveKind::up}, {"down", MoveKind::down}};
  for (const auto& one : plain) {
    if (std::strcmp(text, one.name) == 0) {
      move.kind = one.kind;
      return true;
    }
  }
  long pixels[4];
  // A box with bad pixels is not reported here: it falls through the tests below to the common
  // message.
  if (std::strncmp(text, "box:", 4) == 0 && parse_pixels(text + 4, pixels, 4)) {
    move.kind = MoveKind::box;
    move.x0 = pixels[0];
    move.y0 = pixels[1];
    move.x1 = pixels[2];
    move.y1 = pixels[3];
    return true;
  }
  const bool in = std::strncmp(text, "in:", 3) == 0;
  if ((in || std::strncmp(text, "out:", 4) == 0) && parse_pixels(text + (in ? 3 : 4), pixels, 2)) {
    move.kind = in ? MoveKind::in : MoveKind::out;
    move.at_point = true;
    move.x0 = pixels[0];
    move.y0 = pixels[1];
    return true;
  }
  return fail(problem, "zoom: the move is not none, box:X0,Y0,X1,Y1, in, out, in:X,Y, out:X,Y, left, right, up or down");
}

// The same edges PlotWriter uses with its default right margin. The two must agree, or a pixel
// would be read as other data than is drawn under it.
FramePixels frame_pixels(PlotSize size) {
  return {plot_margin_left, plot_margin_top, size.width - plot_margin_right, size.height - plot_margin_bottom};
}

bool move_plot_window(const PlotWindow& from, const WindowMove& move, const FramePixels& frame, bool one_scale,
                      PlotWindow& to, WindowProblem& problem) {
  // Starts as a copy, so a move changes just the bounds it names; even "none" goes through the
  // check at the end.
  PlotWindow w = from;
  const double x_span = from.x_hi - from.x_lo;
  const double y_span = from.y_hi - from.y_lo;
  switch (move.kind) {
    case MoveKind::none:
      break;
    case MoveKind::box: {
      // Corners dragged outside the frame are pulled back to its edge, and the size test below
      // counts the part inside.
      const double x0 = clamp(static_cast<double>(move.x0), frame.left, frame.right);
      const double x1 = clamp(static_cast<double>(move.x1), frame.left, frame.right);
      const double y0 = clamp(static_cast<double>(move.y0), frame.top, frame.bottom);
      const double y1 = clamp(static_cast<double>(move.y1), frame.top, frame.bottom);
      if (!(std::fabs(x1 - x0) >= smallest_box) || !(std::fabs(y1 - y0) >= smallest_box))
        return fail(problem, "zoom: the box is less than 3 pixels wide or high inside the frame; draw a larger one");
      // Left to right and bottom to top, whichever corner came first.
      w.x_lo = x_at(from, frame, x0 < x1 ? x0 : x1);
      w.x_hi = x_at(from, frame, x0 < x1 ? x1 : x0);
      // The larger pixel row is the lower one on the canvas, so it gives y_lo.
      w.y_lo = y_at(from, frame, y0 > y1 ? y0 : y1);
      w.y_hi = y_at(from, frame, y0 > y1 ? y1 : y0);
      // The side with less data per pixel is widened about its centre, so the whole box stays in
      // view. A box 4 wide and 1 high in a frame of 520 by 260 becomes 4 by 2. The other moves
      // change both spans by one factor or not at all, so they need no such step.
      if (one_scale) {
        const double width = frame.right - frame.left;
        const double height = frame.bottom - frame.top;
        const double x_unit = (w.x_hi - w.x_lo) / width;
        const double y_unit = (w.y_hi - w.y_lo) / height;
        const double unit = x_unit > y_unit ? x_unit : y_unit;
        const double x_centre = (w.x_lo + w.x_hi) / 2;
        const double y_centre = (w.y_lo + w.y_hi) / 2;
        w.x_lo = x_centre - unit * width / 2;
        w.x_hi = x_centre + unit * width / 2;
        w.y_lo = y_centre - unit * height / 2;
        w.y_hi = y_centre + unit * height / 2;
      }
      break;
    }
    case MoveKind::in:
    case MoveKind::out:
      if (move.at_point) {
        // The data under the pixel stays there: each side's distance from
        // it halved (in) or doubled (out).
        const double x = x_at(from, frame, clamp(static_cast<double>(move.x0), frame.left, frame.right));
        const double y = y_at(from, frame, clamp(static_cast<double>(move.y0), frame.top, frame.bottom));
        const double factor = move.kind == MoveKind::in ? 0.5 : 2;
        w.x_lo = x - (x - from.x_lo) * factor;
        w.x_hi = x + (from.x_hi - x) * factor;
        w.y_lo = y - (y - from.y_lo) * factor;
        w.y_hi = y + (from.y_hi - y) * factor;
      } else if (move.kind == MoveKind::in) {
        // A quarter comes off each side: 0 to 8 becomes 2 to 6. Zooming out adds half the span to
        // each side and takes 2 to 6 back to 0 to 8.
        w.x_lo = from.x_lo + x_span / 4;
        w.x_hi = from.x_hi - x_span / 4;
        w.y_lo = from.y_lo + y_span / 4;
        w.y_hi = from.y_hi - y_span / 4;
      } else {
        w.x_lo = from.x_lo - x_span / 2;
        w.x_hi = from.x_hi + x_span / 2;
        w.y_lo = from.y_lo - y_span / 2;
        w.y_hi = from.y_hi + y_span / 2;
      }
      break;
    case MoveKind::left:
    case MoveKind::right: {
      // A quarter of the span, so three quarters of the old view stay visible.
      const double shift = move.kind == MoveKind::left ? -(x_span / 4) : x_span / 4;
      w.x_lo = from.x_lo + shift;
      w.x_hi = from.x_hi + shift;
      break;
    }
    case MoveKind::up:
    case MoveKind::down: {
      // Up raises both bounds and so shows larger values.
      const double shift = move.kind == MoveKind::down ? -(y_span / 4) : y_span / 4;
      w.y_lo = from.y_lo + shift;
      w.y_hi = from.y_hi + shift;
      break;
    }
  }
  // Repeated moves can make a window too narrow or carry it past what a plot can hold. It is
  // refused here, and `to` keeps its old value.
  if (!check_window(w, problem)) return false;
  to = w;
  return true;
}

void window_axes(const PlotWindow& window, bool one_scale, PlotSize size, Axis& x, Axis& y) {
  // With no margin the axis bounds are the window's own, so the window written with the plot
  // matches the one asked for. A checked window is also wide enough that linear_axis does not
  // replace its span.
  x = linear_axis(window.x_lo, window.x_hi, 0);
  y = linear_axis(window.y_lo, window.y_hi, 0);
  if (!one_scale) return;
  const FramePixels frame = frame_pixels(size);
  // The same choice as in equal_axes: the longer side of the frame sets the tick step for both.
  if (frame.right - frame.left < frame.bottom - frame.top) {
    x.multiplier = y.multiplier;
    x.exponent = y.exponent;
  } else {
    y.multiplier = x.multiplier;
    y.exponent = x.exponent;
  }
}
