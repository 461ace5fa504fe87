/*
 * Computes with pairs of doubles whose sum is the value. Sums and products take the rounding error
 * of the leading operation from exact_sum or exact_product, add the low parts to it and
 * renormalise with quick_sum, so that lo is small beside hi again for the next operation. The
 * operations must run as written: reassociating them could turn the error terms into 0.
 */
#include "double_double.hpp"

namespace {

// a + b where |a| >= |b| or a = 0: the sum and its rounding error.
DoubleDouble quick_sum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// The high half of a, 26 bits, such that a - high is exact in 27: 2^27 + 1.
double high_half(double a) {
  const double scaled = 134217729.0 * a;
  return scaled - (scaled - a);
}

}  // namespace

DoubleDouble exact_sum(double a, double b) {
  const double s = a + b;
  // The part of b that reached s. For a = 1 and b = 2^-60, s is 1 and b_part 0, so lo gets all of
  // b.
  const double b_part = s - a;
  return {s, (a - (s - b_part)) + (b - b_part)};
}

DoubleDouble exact_product(double a, double b) {
  const double p = a * b;
  const double a_hi = high_half(a);
  const double a_lo = a - a_hi;
  const double b_hi = high_half(b);
  const double b_lo = b - b_hi;
  return {p, ((a_hi * b_hi - p) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo};
}

DoubleDouble operator+(const DoubleDouble& a, const DoubleDouble& b) {
  DoubleDouble s = exact_sum(a.hi, b.hi);
  const DoubleDouble t = exact_sum(a.lo, b.lo);
  s.lo = s.lo + t.hi;
  s = quick_sum(s.hi, s.lo);
  s.lo = s.lo + t.lo;
  return quick_sum(s.hi, s.lo);
}

DoubleDouble operator-(const DoubleDouble& a) { return {-a.hi, -a.lo}; }

DoubleDouble operator-(const DoubleDouble& a, const DoubleDouble& b) { return a + -b; }

DoubleDouble operator*(const DoubleDouble& a, const DoubleDouble& b) {
  DoubleDouble p = exact_product(a.hi, b.hi);
  // a.lo * b.lo is left out: it is at most about 2^-106 of the product, at the edge of the digits
  // carried.
  p.lo = p.lo + (a.hi * b.lo + a.lo * b.hi);
  return quick_sum(p.hi, p.lo);
}

DoubleDouble operator*(const DoubleDouble& a, double b) {
  DoubleDouble p = exact_product(a.hi, b);
  p.lo = p.lo + a.lo * b;
  return quick_sum(p.hi, p.lo);
}

DoubleDouble operator/(const DoubleDouble& a, double b) {
  const double first = a.hi / b;
  const DoubleDouble back = exact_product(first, b);
  DoubleDouble rest = exact_sum(a.hi, -back.hi);
  rest.lo = rest.lo - back.lo;
  rest.lo = rest.lo + a.lo;
  // What first leaves over, divided again, supplies the quotient's low part.
  const double second = (rest.hi + rest.lo) / b;
  return quick_sum(first, second);
}

double difference(double value, const DoubleDouble& exact) {
  const DoubleDouble d = double_double(value) - exact;
  return d.hi + d.lo;
}
