#pragma once

// A number carried as the unevaluated sum hi + lo of two doubles, |lo| at
// most half an ulp of hi: about 32 significant digits, from plain binary64
// operations in a fixed order, so the same bits on every host. The exact
// solutions the lab measures against are computed in it, so that the
// error of a state (a difference far smaller than the state) keeps its
// digits. The products split their factors (Dekker) rather than use a
// fused multiply-add, which the build forbids.
struct DoubleDouble {
  double hi;
  double lo;
};

constexpr DoubleDouble double_double(double value) { return {value, 0.0}; }

// a + b and a * b exactly, as hi + lo.
DoubleDouble exact_sum(double a, double b);
DoubleDouble exact_product(double a, double b);

DoubleDouble operator+(const DoubleDouble& a, const DoubleDouble& b);
DoubleDouble operator-(const DoubleDouble& a, const DoubleDouble& b);
DoubleDouble operator-(const DoubleDouble& a);
DoubleDouble operator*(const DoubleDouble& a, const DoubleDouble& b);
DoubleDouble operator*(const DoubleDouble& a, double b);
DoubleDouble operator/(const DoubleDouble& a, double b);

// A double minus a double-double, rounded once more to a double: the error
// of a computed state against an exact one.
double difference(double value, const DoubleDouble& exact);
