/*
 * Turns data values into pixel coordinates and writes a plot as one JSON object, item by item,
 * into a JsonOut. The axis functions pick a data range and a tick step but leave the pixel ends at
 * zero; set_axes and set_right_axis fill those in from the frame, and position() then maps values
 * through them. The constructor leaves the object and its items array open and finish closes both,
 * so all drawing belongs between the two, with set_axes ahead of anything placed by data
 * coordinates. A line keeps its own nested path open between points, so end_line must come before
 * another item is written.
 */
#include "plot.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fixed_log.hpp"
#include "number_texts.hpp"
#include "plot_window.hpp"

namespace {

// 10^e for a whole e, as the nearest double for e < 0 (one division of
// exact numbers) and exactly up to 10^22.
double power_of_ten(int e) {
  double p = 1;
  for (int i = 0; i < (e < 0 ? -e : e); ++i) p = p * 10;
  return e < 0 ? 1 / p : p;
}

// The smallest of 1, 2, 5 and 10 times a power of ten at least `raw`.
void nice_step(double raw, int& multiplier, int& exponent) {
  // For raw = 0.37 the exponent is -1 and the magnitude 0.1; 0.37 is above 0.2 and at most 0.5, so
  // the step is 5 times 10^-1.
  exponent = static_cast<int>(std::floor(fixed_log10(raw)));
  const double magnitude = power_of_ten(exponent);
  multiplier = raw <= magnitude ? 1 : raw <= 2 * magnitude ? 2 : raw <= 5 * magnitude ? 5 : 10;
  // Ten is carried into the exponent, so the multiplier leaves here as 1, 2 or 5: raw = 7 gives 1
  // times 10^1.
  if (multiplier == 10) {
    multiplier = 1;
    exponent = exponent + 1;
  }
}

// The tick i times the step, the double nearest the decimal.
double tick_value(long long i, const Axis& axis) {
  // The product is taken in integers and rounded once by a single division. Three steps of 0.1 are
  // 3 / 10, which is the double nearest 0.3, where 3 * 0.1 is not.
  const double whole = static_cast<double>(i * axis.multiplier);
  return axis.exponent < 0 ? whole / power_of_ten(-axis.exponent) : whole * power_of_ten(axis.exponent);
}

// The text of the whole number `whole` times 10^shift, exactly, in
// integers: (15, -1) -> "1.5", (20, -1) -> "2.0", (5, 2) -> "500",
// (-3, -3) -> "-0.003".
void scaled_integer_text(long long whole, int shift, char* out) {
  char digits[32];
  // The digits are made without the sign, since zeros and the point may have to go between the
  // two.
  std::snprintf(digits, sizeof digits, "%lld", whole < 0 ? -whole : whole);
  char* p = out;
  if (whole < 0) *p++ = '-';
  const int count = static_cast<int>(std::strlen(digits));
  if (shift >= 0) {
    std::memcpy(p, digits, static_cast<std::size_t>(count));
    p += count;
    for (int i = 0; i < shift; ++i) *p++ = '0';
  } else {
    // (15, -1) has two digits and one before the point, giving "1" "." "5". (-3, -3) has one digit
    // and before = -2, giving "-0.", two zeros and "3".
    const int before = count + shift;  // digits before the point
    if (before <= 0) {
      *p++ = '0';
      *p++ = '.';
      for (int i = 0; i < -before; ++i) *p++ = '0';
      std::memcpy(p, digits, static_cast<std::size_t>(count));
      p += count;
    } else {
      std::memcpy(p, digits, static_cast<std::size_t>(before));
      p += before;
      *p++ = '.';
      std::memcpy(p, digits + before, static_cast<std::size_t>(count - before));
      p += count - before;
    }
  }
  *p = '\0';
}

// "10" and the exponent in superscript digits.
void decade_text(int decade, char* out) {
  std::strcpy(out, "10");
  format_superscript(decade, out + 2);
}

// The value's share of the range is laid between the pixel ends, which may run either way: from >
// to serves y axes and a reversed x axis without a special case. With lo 0, hi 10, from 66 and to
// 466, the value 2.5 lands at 166. Values outside the range give pixels outside the frame, and a
// logarithmic axis needs value > 0, which shows() tests first.
double position(const Axis& axis, double value) {
  const double fraction = axis.log ? (fixed_log10(value) - axis.decade_lo) / (axis.decade_hi - axis.decade_lo)
                                   : (value - axis.lo) / (axis.hi - axis.lo);
  return axis.from + fraction * (axis.to - axis.from);
}

// Tells whether a value has a position at all, not whether it lies inside the axis: a value beyond
// lo or hi passes.
bool shows(const Axis& axis, double value) { return plottable(value) && (!axis.log || value > 0); }

}  // namespace

// A NaN compares false, so this one test turns away NaN and both infinities along with the too
// large.
bool plottable(double value) { return std::fabs(value) <= 1e150; }

// Uses the ordinary right margin, so a canvas 600 wide gives 520; a plot with a right axis has a
// narrower frame and needs no more than this.
int frame_width(PlotSize size) { return static_cast<int>(size.width - plot_margin_left - plot_margin_right); }

// The bounds must be finite, so an empty Range has to be dealt with before the call. For lo = hi =
// 50 the half span is 5 and the range becomes 45 to 55, before the margin is added.
Axis linear_axis(double lo, double hi, double margin) {
  Axis axis{};
  if (!(hi - lo > 1e-150)) {
    // One value: a span of its own size around it (or 1 around zero).
    const double half = std::fabs(lo) > 1e-150 ? std::fabs(lo) / 10 : 1;
    lo = lo - half;
    hi = hi + half;
  }
  const double pad = margin * (hi - lo);
  axis.lo = lo - pad;
  axis.hi = hi + pad;
  // The step is a sixth of the grown span rounded up, so at most seven ticks fit. From 0 to 10 the
  // raw step 1.67 becomes 2, with ticks at 0, 2 and so on to 10.
  nice_step((axis.hi - axis.lo) / 6, axis.multiplier, axis.exponent);
  return axis;
}

Axis log_axis(double lo, double hi) {
  Axis axis{};
  axis.log = true;
  // Rounding outwards keeps both ends inside: 0.03 to 40 gives decades -2 to 2.
  axis.decade_lo = static_cast<int>(std::floor(fixed_log10(lo)));
  axis.decade_hi = static_cast<int>(std::ceil(fixed_log10(hi)));
  // With lo = hi = 100 both decades are 2. The upper one is raised to 3, because position() and
  // draw_ticks divide by their difference.
  if (axis.decade_hi <= axis.decade_lo) axis.decade_hi = axis.decade_lo + 1;
  axis.lo = power_of_ten(axis.decade_lo);
  axis.hi = power_of_ten(axis.decade_hi);
  return axis;
}

void equal_axes(double x_lo, double x_hi, double y_lo, double y_hi, double width, double height, Axis& x, Axis& y) {
  // Data per pixel in each direction. The larger one serves both axes, so both ranges fit, with a
  // tenth to spare. With x and y both 0 to 10 in a frame of 500 by 250, the units are 0.02 and
  // 0.04, the shared one 0.044, and the axes become -6 to 16 and -0.5 to 10.5.
  const double x_unit = (x_hi - x_lo) / width;
  const double y_unit = (y_hi - y_lo) / height;
  double unit = (x_unit > y_unit ? x_unit : y_unit) * 1.1;
  // Both ranges are single points: one unit of data per pixel.
  if (!(unit > 0)) unit = 1;
  const double x_centre = (x_lo + x_hi) / 2;
  const double y_centre = (y_lo + y_hi) / 2;
  x = linear_axis(x_centre - unit * width / 2, x_centre + unit * width / 2, 0);
  y = linear_axis(y_centre - unit * height / 2, y_centre + unit * height / 2, 0);
  // One step for both, the wider axis's.
  if (width < height) {
    // At one scale the longer side of the frame spans more data and so has the larger step; the
    // smaller step would crowd it.
    x.multiplier = y.multiplier;
    x.exponent = y.exponent;
  } else {
    y.multiplier = x.multiplier;
    y.exponent = x.exponent;
  }
}

void level_zero_axes(double a_lo, double a_hi, double b_lo, double b_hi, double margin, Axis& a, Axis& b) {
  // Each range taken to hold zero; its share below zero.
  const double a_below = a_lo < 0 ? -a_lo : 0;
  const double a_above = a_hi > 0 ? a_hi : 0;
  const double b_below = b_lo < 0 ? -b_lo : 0;
  const double b_above = b_hi > 0 ? b_hi : 0;
  const double a_span = a_below + a_above;
  const double b_span = b_below + b_above;
  // A range that holds nothing but zero has no share to compute, as its span would be the divisor,
  // so the two axes are then made independently.
  if (!(a_span > 1e-150) || !(b_span > 1e-150)) {
    a = linear_axis(a_lo, a_hi, margin);
    b = linear_axis(b_lo, b_hi, margin);
    return;
  }
  // Zero at the larger of the two shares from the bottom: the range with
  // that share fills its axis, the other keeps its part above zero whole.
  const double a_share = a_below / a_span;
  const double b_share = b_below / b_span;
  // For a from -1 to 3 and b from -2 to 2 the shares are 0.25 and 0.5, so zero goes halfway up.
  // Then a needs a length of 3 / 0.5 = 6 and becomes -3 to 3, while b stays as it is, before
  // margins.
  double share = a_share > b_share ? a_share : b_share;
  // One range wholly below zero and the other reaching above it: no share
  // holds both at its edge; zero in the middle holds both.
  if (share >= 1 && (a_above > 0 || b_above > 0)) share = 0.5;
  // The length an axis needs so that the part above zero fits in 1 - share of it and the part
  // below in share of it; the longer demand wins and neither end is cut off. A share of 1 remains
  // when both ranges lie wholly below zero, and returning early avoids dividing by 1 - share.
  const auto fit = [share](double below, double above, double span) {
    if (share >= 1) return span;
    const double for_above = above / (1 - share);
    const double for_below = share > 0 ? below / share : 0;
    return for_above > for_below ? for_above : for_below;
  };
  // The margin lengthens the whole axis before it is split at zero, so zero keeps its share. With
  // share 0 all the growth goes above and the axis starts at zero itself.
  const double a_fit = fit(a_below, a_above, a_span) * (1 + 2 * margin);
  const double b_fit = fit(b_below, b_above, b_span) * (1 + 2 * margin);
  a = linear_axis(-share * a_fit, (1 - share) * a_fit, 0);
  b = linear_axis(-share * b_fit, (1 - share) * b_fit, 0);
}

// Keeps a reference to `json`, which must outlive the writer. The axes are still all zero here, so
// no data point can be placed until set_axes has run.
PlotWriter::PlotWriter(JsonOut& json, const char* id, const char* title, PlotSize size, const char* const* colours,
                       double margin_right)
    : json_(json),
      size_(size),
      left_(plot_margin_left),
      top_(plot_margin_top),
      right_(size.width - margin_right),
      bottom_(size.height - plot_margin_bottom) {
  json_.begin_object();
  json_.field("id", id);
  json_.field("title", title);
  json_.field("width", size.width);
  json_.field("height", size.height);
  json_.key("frame");
  json_.begin_array();
  for (double edge : {left_, top_, right_ - left_, bottom_ - top_}) json_.pixel(edge);
  json_.end_array();
  json_.key("colours");
  json_.begin_array();
  for (const char* const* c = colours; *c != nullptr; ++c) json_.string(*c);
  json_.end_array();
  json_.key("items");
  json_.begin_array();
  text(size.width / 2.0, 6, "center", "top", title, "title");
}

double PlotWriter::x_pixel(double x) const { return position(x_, x); }
// Follows the line being drawn: between begin_line with `right` and end_line, y values go by the
// right axis. The markers, arrows and notes test y against the left axis, so they need on_right_
// cleared first.
double PlotWriter::y_pixel(double y) const { return position(on_right_ ? right_y_ : y_, y); }

void PlotWriter::text(double x, double y, const char* align, const char* baseline, const char* words, const char* font,
                      const char* rotate) {
  json_.begin_object();
  json_.field("kind", "text");
  json_.key("x");
  json_.pixel(x);
  json_.key("y");
  json_.pixel(y);
  json_.field("align", align);
  json_.field("baseline", baseline);
  json_.field("font", font);
  json_.field("text", words);
  if (rotate != nullptr) {
    json_.key("rotate");
    json_.number_text(rotate, std::strlen(rotate));
  }
  json_.end_object();
}

// Takes pixels, not data, and writes a complete item. `clip` is false for ticks, which stick out
// of the frame, and true for marks made from data.
void PlotWriter::segment(const char* colour, double x0, double y0, double x1, double y1, const char* dash, bool clip) {
  json_.begin_object();
  json_.field("kind", "path");
  json_.field("colour", colour);
  json_.key("width");
  json_.number_text("1", 1);
  json_.field("dash", dash);
  json_.key("clip");
  json_.boolean(clip);
  json_.key("points");
  json_.begin_array();
  for (double v : {x0, y0, x1, y1}) json_.pixel(v);
  json_.end_array();
  json_.end_object();
}

int PlotWriter::draw_ticks(const Axis& axis, Side side) {
  char label[64];
  // `pixel` is an x for the bottom axis and a y for the side axes. Labels start 6 pixels out, past
  // the 4 pixel tick.
  const auto tick = [&](double pixel, const char* words) {
    if (side == Side::bottom) {
      segment("grid", pixel, top_, pixel, bottom_, "solid", false);
      segment("axis", pixel, bottom_, pixel, bottom_ + 4, "solid", false);
      text(pixel, bottom_ + 6, "center", "top", words, "label");
    } else if (side == Side::left) {
      segment("grid", left_, pixel, right_, pixel, "solid", false);
      segment("axis", left_ - 4, pixel, left_, pixel, "solid", false);
      text(left_ - 6, pixel, "right", "middle", words, "label");
    } else {
      // The left axis's grid serves both.
      segment("axis", right_, pixel, right_ + 4, pixel, "solid", false);
      text(right_ + 6, pixel, "left", "middle", words, "label");
    }
  };
  if (axis.log) {
    const int span = axis.decade_hi - axis.decade_lo;
    // The span divided by six, rounded up, so at most seven decades are labelled: a span of 6
    // labels each one, a span of 7 every second one, starting at decade_lo.
    const int stride = (span + 5) / 6;
    for (int d = axis.decade_lo; d <= axis.decade_hi; ++d) {
      if ((d - axis.decade_lo) % stride != 0) continue;
      decade_text(d, label);
      tick(axis.from + static_cast<double>(d - axis.decade_lo) / span * (axis.to - axis.from), label);
    }
    // These labels carry their own powers, so the title needs none.
    return 0;
  }
  const double step = tick_value(1, axis);
  // Ticks are counted by whole index rather than by adding steps, so no error builds up. From -0.5
  // to 10.5 with step 2 the indices run from 0 to 5.
  const double from = std::ceil(axis.lo / step);
  const double to = std::floor(axis.hi / step);
  // About six ticks by construction; a degenerate range draws none.
  if (!(to - from <= 60) || !(std::fabs(from) < 1e15)) return 0;
  // The test above keeps the first index below 10^15 in size and the last at most 60 beyond it, so
  // both casts are in range.
  const long long first = static_cast<long long>(from);
  const long long last = static_cast<long long>(to);
  // Ticks whose largest reaches 10^6 or stays below 10^-3 would take more
  // than seven characters each and run into one another: they are written
  // as multiples of a power of ten that the axis' title names instead
  // (2000000000 as 2.0 under "y0 (×10⁹)").
  const long long largest = (first < 0 ? -first : first) > (last < 0 ? -last : last) ? (first < 0 ? -first : first)
                                                                                       : (last < 0 ? -last : last);
  // Finds the power of ten of the largest tick's leading digit. For 0 to 2000000000 the step is 5
  // times 10^8 and the largest index 4; 4 * 5 = 20 has one digit more than one, so the decade is 8
  // + 1 = 9.
  int decade = axis.exponent;
  for (long long c = largest * axis.multiplier; c >= 10; c /= 10) ++decade;
  const int scale = largest != 0 && (decade >= 6 || decade <= -4) ? decade : 0;
  // One count for all labels, taken from the step: a step of 0.02 has exponent -2, so each label
  // gets two decimals.
  const int decimals = axis.exponent < 0 ? -axis.exponent : 0;
  for (long long i = first; i <= last; ++i) {
    const double value = tick_value(i, axis);
    if (scale != 0) {
      // Worked in integers, so the label is exact: with step 5 times 10^8 and scale 9, index 3
      // gives 15 shifted by -1, "1.5".
      scaled_integer_text(i * axis.multiplier, axis.exponent - scale, label);
    } else {
      // The returned length is the place of the terminator, which is added here.
      label[format_decimals(value, decimals, label)] = '\0';
    }
    tick(position(axis, value), label);
  }
  return scale;
}

namespace {

// "y0" as it is, or "y0 (×10⁹)" when the ticks are written in 10^9.
void scaled_title(const char* title, int scale, char* out, std::size_t size) {
  if (scale == 0) {
    std::snprintf(out, size, "%s", title);
    return;
  }
  char power[64];
  decade_text(scale, power);
  std::snprintf(out, size, "%s (×%s)", title, power);
}

}  // namespace

void PlotWriter::set_axes(Axis x, Axis y, const char* x_title, const char* y_title, bool x_reversed) {
  x_ = x;
  y_ = y;
  // Reversing x swaps the pixel ends and leaves lo < hi, so the rest of the code needs no special
  // case. Canvas y grows downwards, hence y runs from bottom_ to top_.
  x_.from = x_reversed ? right_ : left_;
  x_.to = x_reversed ? left_ : right_;
  y_.from = bottom_;
  y_.to = top_;
  // Ticks come before the titles, because a title has to name the power of ten that draw_ticks
  // chose.
  const int x_scale = draw_ticks(x_, Side::bottom);
  const int y_scale = draw_ticks(y_, Side::left);
  // The frame, over the grid.
  segment("axis", left_, top_, right_, top_, "solid", false);
  segment("axis", right_, top_, right_, bottom_, "solid", false);
  segment("axis", right_, bottom_, left_, bottom_, "solid", false);
  segment("axis", left_, bottom_, left_, top_, "solid", false);
  char title[160];
  scaled_title(x_title, x_scale, title, sizeof title);
  text((left_ + right_) / 2, size_.height - 4, "center", "bottom", title, "label");
  scaled_title(y_title, y_scale, title, sizeof title);
  text(12, (top_ + bottom_) / 2, "center", "middle", title, "label", "-1.5707963267948966");
}

void PlotWriter::set_right_axis(Axis y, const char* title) {
  right_y_ = y;
  right_y_.from = bottom_;
  right_y_.to = top_;
  char scaled[160];
  // draw_ticks runs while the arguments are evaluated, so the ticks are written and the scale is
  // known before the title is made.
  scaled_title(title, draw_ticks(right_y_, Side::right), scaled, sizeof scaled);
  text(size_.width - 12, (top_ + bottom_) / 2, "center", "middle", scaled, "label", "1.5707963267948966");
}

// Stores the three style pointers, not copies of the text, so the strings must last until
// end_line. No path is opened yet: the first point that can be drawn does that, and a line without
// one writes nothing.
void PlotWriter::begin_line(const char* colour, const char* width, const char* dash, bool right) {
  on_right_ = right;
  colour_ = colour;
  width_ = width;
  dash_ = dash;
  in_path_ = false;
  has_last_ = false;
}

void PlotWriter::open_path() {
  json_.begin_object();
  json_.field("kind", "path");
  json_.field("colour", colour_);
  json_.key("width");
  json_.number_text(width_, std::strlen(width_));
  json_.field("dash", dash_);
  json_.key("clip");
  json_.boolean(true);
  json_.key("points");
  json_.begin_array();
  in_path_ = true;
}

// Does nothing when no path is open, so callers need not check first.
void PlotWriter::close_path() {
  if (in_path_) {
    json_.end_array();
    json_.end_object();
  }
  in_path_ = false;
}

void PlotWriter::point(double x, double y) {
  // Forgetting the last point as well keeps a zoomed line from being joined across the gap.
  if (!shows(x_, x) || !shows(on_right_ ? right_y_ : y_, y)) {
    close_path();
    has_last_ = false;
    return;
  }
  // zoomable must therefore be called before the first line. Without zoom, points beyond the frame
  // are written as they are and the path's "clip" flag covers them.
  if (zoomed_) {
    clipped_point(x_pixel(x), y_pixel(y));
    return;
  }
  if (!in_path_) open_path();
  json_.pixel(x_pixel(x));
  json_.pixel(y_pixel(y));
}

// The part inside the frame of the segment from the line's last point to
// (px, py), by Liang and Barsky's parameters: t0 where it enters, t1
// where it leaves, along last + t (this - last). A line that leaves the
// frame ends its path at the edge; one that comes back begins another.
void PlotWriter::clipped_point(double px, double py) {
  // The last point is taken out before it is replaced. It is remembered even when outside the
  // frame, since the next segment may enter from there.
  const double lx = last_x_;
  const double ly = last_y_;
  const bool first = !has_last_;
  has_last_ = true;
  last_x_ = px;
  last_y_ = py;
  if (first) {
    if (px >= left_ && px <= right_ && py >= top_ && py <= bottom_) {
      open_path();
      json_.pixel(px);
      json_.pixel(py);
    }
    return;
  }
  const double dx = px - lx;
  const double dy = py - ly;
  // One entry for each edge: left, right, top, bottom. The point at t is within an edge when p * t
  // <= q; a negative p means the line is heading in across it, a positive p out. From x = 46 to 86
  // with the left edge at 66, p is -40, q is -20 and t0 becomes 0.5, which is x = 66.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {lx - left_, right_ - lx, ly - top_, bottom_ - ly};
  double t0 = 0;
  double t1 = 1;
  bool visible = true;
  for (int k = 0; k < 4 && visible; ++k) {
    // Parallel to this edge, so the whole segment is on one side of it, and q tells which.
    if (p[k] == 0) {
      visible = q[k] >= 0;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) {
      if (r > t1) visible = false;
      else if (r > t0) t0 = r;
    } else {
      if (r < t0) visible = false;
      else if (r < t1) t1 = r;
    }
  }
  if (!visible) {
    close_path();
    return;
  }
  // An open path already ends at the last point, so just the new end is added; otherwise the path
  // starts where the segment enters.
  if (!in_path_) {
    open_path();
    json_.pixel(lx + t0 * dx);
    json_.pixel(ly + t0 * dy);
  }
  if (t1 < 1) {
    json_.pixel(lx + t1 * dx);
    json_.pixel(ly + t1 * dy);
    close_path();
  } else {
    json_.pixel(px);
    json_.pixel(py);
  }
}

// Required after each line: it closes the open path and returns y_pixel to the left axis.
void PlotWriter::end_line() {
  close_path();
  has_last_ = false;
  on_right_ = false;
}

void PlotWriter::zoomable(bool zoomed) {
  zoomable_ = true;
  zoomed_ = zoomed;
}

void PlotWriter::marker(const char* colour, double x, double y) {
  if (!shows(x_, x) || !shows(y_, y)) return;
  json_.begin_object();
  json_.field("kind", "marker");
  json_.field("colour", colour);
  json_.key("x");
  json_.pixel(x_pixel(x));
  json_.key("y");
  json_.pixel(y_pixel(y));
  json_.end_object();
}

void PlotWriter::arrow(const char* colour, double x0, double y0, double x1, double y1) {
  if (!shows(x_, x0) || !shows(y_, y0) || !shows(x_, x1) || !shows(y_, y1)) return;
  const double ax = x_pixel(x0);
  const double ay = y_pixel(y0);
  const double bx = x_pixel(x1);
  const double by = y_pixel(y1);
  const double length = std::sqrt((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
  // Ends less than a pixel apart give no usable direction, and a zero length would be a divisor
  // below.
  if (!(length >= 1)) return;
  const double ux = (bx - ax) / length;
  const double uy = (by - ay) / length;
  segment(colour, ax, ay, bx, by, "solid", true);
  // Each side of the head goes 8 pixels back along the shaft and 4 across it. For an arrow
  // pointing right, (ux, uy) is (1, 0) and the two ends are (bx - 8, by - 4) and (bx - 8, by + 4).
  segment(colour, bx, by, bx - 8 * ux + 4 * uy, by - 8 * uy - 4 * ux, "solid", true);
  segment(colour, bx, by, bx - 8 * ux - 4 * uy, by - 8 * uy + 4 * ux, "solid", true);
}

void PlotWriter::direction(double x, double y, double dx, double dy, double length) {
  if (!shows(x_, x) || !shows(y_, y)) return;
  // Data units become pixels by each axis's signed scale, as on a linear axis. At 10 pixels per x
  // unit and -5 per y unit, the direction (1, 2) becomes (10, -10), a mark rising at 45 degrees.
  const double px = dx * ((x_.to - x_.from) / (x_.hi - x_.lo));
  const double py = dy * ((y_.to - y_.from) / (y_.hi - y_.lo));
  const double norm = std::sqrt(px * px + py * py);
  if (!(norm > 0) || !std::isfinite(norm)) return;
  const double ux = px / norm * (length / 2);
  const double uy = py / norm * (length / 2);
  const double cx = x_pixel(x);
  const double cy = y_pixel(y);
  segment("field", cx - ux, cy - uy, cx + ux, cy + uy, "solid", true);
}

void PlotWriter::note(double x, double y, const char* words) {
  if (!shows(x_, x) || !shows(y_, y)) return;
  text(x_pixel(x) + 4, y_pixel(y) + 4, "left", "top", words, "label");
}

void PlotWriter::note_between(double x0, double y0, double x1, double y1, const char* words) {
  if (!shows(x_, x0) || !shows(y_, y0) || !shows(x_, x1) || !shows(y_, y1)) return;
  // The middle is taken in pixels: between 1 and 100 on a logarithmic axis it falls at 10, not at
  // 50.5.
  text((x_pixel(x0) + x_pixel(x1)) / 2, (y_pixel(y0) + y_pixel(y1)) / 2 - 4, "center", "bottom", words, "label");
}

void PlotWriter::finish(const char* alt) {
  // The items array must be closed first, as the remaining keys belong to the plot's object.
  json_.end_array();
  if (zoomable_) {
    char window[max_window_text + 1];
    // These are the bounds of the axes as drawn, margins included, with lo below hi even when x is
    // reversed.
    format_plot_window(PlotWindow{x_.lo, x_.hi, y_.lo, y_.hi}, window);
    json_.field("window", window);
    json_.key("zoomed");
    json_.boolean(zoomed_);
  }
  json_.field("alt", alt);
  json_.end_object();
}
