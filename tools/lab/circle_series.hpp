#pragma once

#include "double_double.hpp"

// sin r and cos r in double-double for |r| <= pi/4 (and a little beyond),
// the one series the lab's exact rotation and the typed systems' sine and
// cosine share:
//   sin r = r (1 - r^2/3! (1 - r^2/(4 5) (1 - ...)))
//   cos r = 1 - r^2/2! (1 - r^2/(3 4) (1 - ...))
// nested from the innermost term out, each factor r^2 / (k (k + 1)) one
// division by an exact integer. The first term left out, r^30/30!, is
// below 10^-34.
constexpr int circle_series_terms = 15;

inline DoubleDouble sin_series(const DoubleDouble& r) {
  const DoubleDouble r2 = r * r;
  DoubleDouble sum = double_double(1.0);
  for (int j = circle_series_terms - 1; j >= 1; --j) {
    const double k = 2.0 * j;
    sum = double_double(1.0) - (r2 * sum) / (k * (k + 1));
  }
  return r * sum;
}

inline DoubleDouble cos_series(const DoubleDouble& r) {
  const DoubleDouble r2 = r * r;
  DoubleDouble sum = double_double(1.0);
  for (int j = circle_series_terms; j >= 1; --j) {
    const double k = 2.0 * j - 1;
    sum = double_double(1.0) - (r2 * sum) / (k * (k + 1));
  }
  return sum;
}
